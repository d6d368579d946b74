#pragma once
// Mouse events sent to a control at a pixel of it, as the window system delivers them. Sent as
// events of their own, not with QTest::mouseClick, which takes the point (0, 0) for "the middle
// of the widget".
#include <QApplication>
#include <QMouseEvent>
#include <vector>

namespace Mouse {

// One event: `button` is the one that went down or up (none for a move), `held` the buttons down
// once it happened.
inline void Send(QWidget* control, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
    Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, at, control->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(control, &event);
}

inline void Press(QWidget* control, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    Send(control, QEvent::MouseButtonPress, button, button, at, modifiers);
}

inline void Release(QWidget* control, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    Send(control, QEvent::MouseButtonRelease, button, Qt::NoButton, at, modifiers);
}

inline void Click(QWidget* control, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    Press(control, button, at, modifiers);
    Release(control, button, at, modifiers);
}

inline void Move(
    QWidget* control, QPoint at, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers modifiers = {})
{
    Send(control, QEvent::MouseMove, Qt::NoButton, held, at, modifiers);
}

// A press at the first point, a move onto each further one with the button held, and the release
// at the last.
inline void Drag(QWidget* control, const std::vector<QPoint>& points, Qt::MouseButton button = Qt::LeftButton,
    Qt::KeyboardModifiers modifiers = {})
{
    Press(control, button, points.front(), modifiers);
    for (size_t i = 1; i < points.size(); ++i)
        Move(control, points[i], button, modifiers);
    Release(control, button, points.back(), modifiers);
}

} // namespace Mouse

#pragma once
// The controls of the main window: plain Qt widgets placed at pixel positions, with the few
// behaviours the editor relies on (mouse events with button and modifier state, a picture shown
// at its own size, check boxes whose handler runs whenever their state changes).
#include "platform/Bitmap.h"
#include "platform/Input.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <functional>

using TNotifyHandler = std::function<void()>;
using TMouseHandler = std::function<void(TMouseButton, TShiftState, int, int)>;
using TMouseMoveHandler = std::function<void(TShiftState, int, int)>;

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// The client area: the window's controls lie on it at their pixel positions, below the menu bar.
// OnResize runs after every change of its size.
class TClientArea : public QWidget {
public:
    TClientArea() = default;
    TNotifyHandler OnResize;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Text that does not size itself; what does not fit is cut off.
class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, const QString& caption, QRect bounds);
    void SetCaption(const QString& caption) { setText(caption); }
    QString Caption() const { return text(); }
};

class TGroupBox : public QGroupBox {
public:
    TGroupBox(QWidget* parent, const QString& caption, QRect bounds);
    TNotifyHandler OnClick; // a click inside the box but outside its children

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Setting Checked from code runs OnClick when, and only when, the state changes, as a click does.
class TCheckBox : public QCheckBox {
public:
    TCheckBox(QWidget* parent, const QString& caption, QRect bounds, bool checked);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
    TNotifyHandler OnClick;
};

class TButton : public QPushButton {
public:
    TButton(QWidget* parent, const QString& caption, QRect bounds);
    TNotifyHandler OnClick;
};

// An edit box with its label 3 pixels above it.
class TLabeledEdit : public QLineEdit {
public:
    TLabeledEdit(QWidget* parent, const QString& text, const QString& label, QRect bounds);
    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    TLabel* EditLabel;
};

// A picture shown from the top-left corner, a whole number of device pixels a picture pixel at any
// screen scale (render/DevicePixels.h), with a drawing surface of the picture's size that the
// palettes paint on. Sizes and the mouse's positions are in picture pixels; at a device-pixel
// ratio of 1 they are the control's own pixels, and at another the control takes the logical size
// the picture covers (FitToScale).
class TImage : public QWidget {
public:
    TImage(QWidget* parent, QRect bounds); // bounds: the place, and the picture's size
    // Shows an indexed picture (the stage view); repaints at once.
    void ShowPicture(const TBitmap& picture);
    // Shows a picture already in screen colours; repaints at once.
    void ShowImage(QImage picture);
    bool HasPicture() const { return !picture_.isNull(); }
    const QImage& Picture() const { return picture_; }
    // The drawing surface; made at the picture's size, in screen colours, white, on first use.
    // Whoever draws on it calls update().
    QImage& Canvas();
    // Shows white all over, as a fresh surface would, without making one: a tall palette that
    // is mostly scrolled out of sight costs nothing until it is drawn on.
    void ShowWhite();
    void SetHeight(int height); // of the picture
    QSize PictureSize() const { return pictureSize_; }
    // Takes the logical size the picture covers at the screen's scale now.
    void FitToScale();
    // The logical point of the control where a picture pixel begins.
    QPoint LogicalPoint(QPoint pixel) const;

    TMouseHandler OnMouseDown, OnMouseUp;
    TMouseMoveHandler OnMouseMove;
    TNotifyHandler OnMouseLeave; // the pointer left the control
    // The wheel turned over the control: eighths of a degree across and down (120 a notch, away
    // from the user positive), at the pointer.
    std::function<void(int deltaX, int deltaY, TShiftState, int, int)> OnMouseWheel;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The picture pixel under a position of the control, also outside it.
    QPoint PicturePixel(QPointF position) const;
    // The picture at the device pixels of the screen it is shown on.
    const QImage& Shown();

    QSize pictureSize_;
    QImage picture_;
    QImage shown_; // picture_ at device pixels, when the ratio is not 1
    bool shownStale_ = true;
    bool white_ = false; // no surface yet, and it shows white
};

// A scroll box holding one child at a pixel position.
class TScrollBox : public QScrollArea {
public:
    TScrollBox(QWidget* parent, QRect bounds);
    QWidget* Content; // children are placed on this
    void FitContent(); // grows the content to hold every child
};

// The strip that holds the tool buttons. A click on its empty part stays with it, so the group
// box around it does not take it for a click of its own.
class TToolBar : public QWidget {
public:
    TToolBar(QWidget* parent, QRect bounds);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Check-style tool buttons of one group: exactly one is down.
class TToolButton : public QToolButton {
public:
    TToolButton(QWidget* parent, const QIcon& icon, QRect bounds);
    bool Down() const { return isChecked(); }
    void SetDown(bool down) { setChecked(down); }
};

// A group box with one column of radio items; OnClickItem runs when the chosen item changes.
// The items share the space below the caption evenly, so each is whole and clickable even in a
// box lower than the items' natural height.
class TRadioGroup : public TGroupBox {
public:
    TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, QRect bounds);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QList<QRadioButton*> Items;
    TNotifyHandler OnClickItem;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceItems();
};

// A menu opened from code at a screen point; items addressed by index.
class TPopupMenu : public QMenu {
public:
    explicit TPopupMenu(QWidget* parent);
    QAction* AddItem(const QString& caption, TNotifyHandler onClick);
    QAction* Item(int index) const { return actions().at(index); }
    void Popup(int x, int y);
};

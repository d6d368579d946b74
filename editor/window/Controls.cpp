/*
 * Turns Qt's events into calls of the editor's handlers and keeps the controls' layout and
 * pictures in step with size, font and screen scale. Clicks and mouse input reach their handlers
 * through RunHandler. TImage works in picture pixels: ShowImage or Canvas supplies picture_, Shown
 * makes the device-pixel copy that paintEvent draws, and PicturePixel takes mouse positions the
 * other way. Whatever puts new pixels in picture_ must set shownStale_, or a scaled screen goes on
 * showing the old copy.
 */
#include "editor/window/Controls.h"

#include "editor/window/Messages.h"
#include "render/DevicePixels.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <utility>

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    s.Shift = modifiers & Qt::ShiftModifier;
    s.Alt = modifiers & Qt::AltModifier;
    s.Ctrl = modifiers & Qt::ControlModifier;
    s.Left = buttons & Qt::LeftButton;
    s.Right = buttons & Qt::RightButton;
    s.Middle = buttons & Qt::MiddleButton;
    return s;
}

namespace {

// Other buttons give nullopt, and the press and release handlers then drop the event.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
    }
}

} // namespace

void TClientArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}

TLabel::TLabel(QWidget* parent, const QString& caption, QRect bounds) : QLabel(caption, parent)
{
    setGeometry(bounds);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    // Without this Qt would guess the format, and a caption that looks like markup would be shown
    // as rich text.
    setTextFormat(Qt::PlainText);
}

TGroupBox::TGroupBox(QWidget* parent, const QString& caption, QRect bounds) : QGroupBox(caption, parent)
{
    setGeometry(bounds);
}

void TGroupBox::mouseReleaseEvent(QMouseEvent* event)
{
    QGroupBox::mouseReleaseEvent(event);
    // Qt sends the release to the box that took the press, wherever the pointer is by then; one
    // let go outside is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        RunHandler(OnClick);
}

TCheckBox::TCheckBox(QWidget* parent, const QString& caption, QRect bounds, bool checked) : QCheckBox(caption, parent)
{
    setGeometry(bounds);
    setChecked(checked);
    // Connected after the first state is set, so making a checked box runs no handler.
    connect(this, &QCheckBox::toggled, this, [this] { RunHandler(OnClick); });
}

TButton::TButton(QWidget* parent, const QString& caption, QRect bounds) : QPushButton(caption, parent)
{
    setGeometry(bounds);
    connect(this, &QPushButton::clicked, this, [this] { RunHandler(OnClick); });
}

TLabeledEdit::TLabeledEdit(QWidget* parent, const QString& text, const QString& label, QRect bounds)
    : QLineEdit(text, parent)
{
    setGeometry(bounds);
    // The label is a child of the same parent, since it lies outside the edit's own area. An edit
    // at top 40 has its label in rows 25 to 36. Moving or hiding the edit later does not take the
    // label along.
    EditLabel = new TLabel(parent, label, QRect(bounds.left(), bounds.top() - 3 - 12, 36, 12));
    EditLabel->setBuddy(this);
}

TImage::TImage(QWidget* parent, QRect bounds) : QWidget(parent), pictureSize_(bounds.size())
{
    setGeometry(bounds);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    FitToScale();
}

void TImage::ShowPicture(const TBitmap& picture) { ShowImage(picture.ToImage()); }

void TImage::ShowImage(QImage picture)
{
    picture_ = std::move(picture);
    shownStale_ = true;
    white_ = false;
    repaint();
}

void TImage::ShowWhite()
{
    picture_ = QImage();
    white_ = true;
    update();
}

// A reference kept past a paint must not be drawn on again without a new call: only the call marks
// the scaled copy stale.
QImage& TImage::Canvas()
{
    // Also true when there is no picture yet or SetHeight changed the size. The old picture is
    // kept from the top-left corner: going from height 50 to 80 keeps rows 0 to 49 and leaves 50
    // to 79 white; a lower surface cuts it off.
    if (picture_.size() != pictureSize_) {
        QImage canvas(pictureSize_, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter(&canvas).drawImage(0, 0, picture_);
        picture_ = canvas;
        white_ = false;
    }
    shownStale_ = true; // drawn on next
    return picture_;
}

void TImage::SetHeight(int height)
{
    pictureSize_.setHeight(height);
    FitToScale();
    // A surface not made yet stays unmade, so a palette showing white still costs nothing.
    if (!picture_.isNull())
        Canvas();
    if (parentWidget())
        parentWidget()->adjustSize();
}

void TImage::FitToScale()
{
    const qreal ratio = devicePixelRatioF();
    resize(LogicalExtent(pictureSize_.width(), ratio), LogicalExtent(pictureSize_.height(), ratio));
}

// If a picture pixel takes 2 device pixels at ratio 1.5, pixel 30 begins at device pixel 60, which
// is logical point 40. The result is rounded to a whole point.
QPoint TImage::LogicalPoint(QPoint pixel) const
{
    const qreal ratio = devicePixelRatioF();
    return (QPointF(pixel) * DevicePixelsPerPixel(ratio) / ratio).toPoint();
}

const QImage& TImage::Shown()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1)
        return picture_;
    // The copy carries the ratio it was made for, so a move to a screen of another scale makes a
    // new one.
    if (shownStale_ || shown_.devicePixelRatio() != ratio) {
        shown_ = RepeatPixels(picture_, DevicePixelsPerPixel(ratio));
        shown_.setDevicePixelRatio(ratio);
        shownStale_ = false;
    }
    return shown_;
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, Shown());
    } else if (white_) {
        const qreal ratio = devicePixelRatioF();
        const qreal toLogical = qreal(DevicePixelsPerPixel(ratio)) / ratio;
        // Only the part to be repainted is filled, however tall the picture.
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(pictureSize_) * toLogical) & QRectF(event->rect()), Qt::white);
    }
}

QPoint TImage::PicturePixel(QPointF position) const
{
    const qreal ratio = devicePixelRatioF();
    // Floor, not truncation: a position of -0.5 gives pixel -1, so a drag just outside the edge is
    // not taken for column 0.
    if (ratio == 1)
        return QPoint(qFloor(position.x()), qFloor(position.y()));
    // The picture's first device pixel is where the painter put it: the control's place in its
    // window at device pixels, rounded.
    const QPointF offset = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
    const QPointF origin(qRound(offset.x()), qRound(offset.y()));
    // With the control at 5, ratio 1.5 and 2 device pixels a picture pixel, offset is 7.5 and
    // origin 8. Position 4 gives 6 + 7.5 - 8 = 5.5, so pixel 2; leaving out the rounding would
    // give 3.
    const QPointF device = (position * ratio + offset - origin) / DevicePixelsPerPixel(ratio);
    return QPoint(qFloor(device.x()), qFloor(device.y()));
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = PicturePixel(event->position());
    if (const auto button = ButtonOf(event->button()))
        RunHandler([&] {
            if (OnMouseDown)
                OnMouseDown(*button, ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
        });
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = PicturePixel(event->position());
    if (const auto button = ButtonOf(event->button()))
        RunHandler([&] {
            // Qt leaves the released button out of buttons(), so the state does not show it; the
            // first argument names it.
            if (OnMouseUp)
                OnMouseUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
        });
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = PicturePixel(event->position());
    RunHandler([&] {
        if (OnMouseMove)
            OnMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
    });
}

void TImage::wheelEvent(QWheelEvent* event)
{
    // QWidget ignores the event, so the wheel goes on to the parent, such as a scroll box.
    if (!OnMouseWheel) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    const QPoint delta = event->angleDelta();
    RunHandler([&] {
        const QPoint at = PicturePixel(event->position());
        OnMouseWheel(delta.x(), delta.y(), ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y());
    });
}

void TImage::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        RunHandler(OnMouseLeave);
}

TScrollBox::TScrollBox(QWidget* parent, QRect bounds) : QScrollArea(parent)
{
    setGeometry(bounds);
    Content = new QWidget;
    // The scroll area takes ownership of Content.
    setWidget(Content);
    setWidgetResizable(false);
}

void TScrollBox::FitContent()
{
    QRect all;
    for (QWidget* child : Content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        all |= child->geometry();
    // QRect's right is its last column: a child at 10 with width 50 ends at 59, so the content is
    // 60 wide. The space left of and above the children is kept, and with no children the size is
    // 0 by 0.
    Content->resize(all.right() + 1, all.bottom() + 1);
}

TToolBar::TToolBar(QWidget* parent, QRect bounds) : QWidget(parent) { setGeometry(bounds); }

void TToolBar::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TToolBar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

TToolButton::TToolButton(QWidget* parent, const QIcon& icon, QRect bounds) : QToolButton(parent)
{
    setGeometry(bounds);
    setIcon(icon);
    setIconSize(QSize(16, 16));
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, QRect bounds)
    : TGroupBox(parent, caption, bounds)
{
    for (const QString& item : items) {
        auto* button = new QRadioButton(item, this);
        Items.append(button);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // A change toggles two buttons, one off and one on; only the latter runs the handler,
            // so it runs once.
            if (on)
                RunHandler(OnClickItem);
        });
    }
    PlaceItems();
}

void TRadioGroup::PlaceItems()
{
    // Also keeps the division by count below from dividing by zero.
    if (Items.isEmpty())
        return;
    // The area inside the frame and below the caption, as the style draws them.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect inside = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    constexpr int indent = 5; // beside the frame, as the other boxes' controls sit
    const int count = int(Items.size());
    const int itemHeight = inside.height() / count;
    // What the division leaves over is split above and below: 3 items in a height of 50 get 16
    // each, and the first starts 1 pixel down.
    const int top = inside.top() + (inside.height() - itemHeight * count) / 2;
    for (int i = 0; i < count; ++i)
        Items[i]->setGeometry(inside.left() + indent, top + i * itemHeight, inside.width() - 2 * indent, itemHeight);
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    TGroupBox::resizeEvent(event);
    PlaceItems();
}

void TRadioGroup::changeEvent(QEvent* event)
{
    TGroupBox::changeEvent(event);
    // Either can change the caption's height, and with it the space for the items.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        PlaceItems();
}

// Gives -1 while no item is chosen, as after construction.
int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i]->isChecked())
            return i;
    return -1;
}

// The index must name an item, so ItemIndex's -1 cannot be handed back. Choosing another item runs
// OnClickItem, as a click does.
void TRadioGroup::SetItemIndex(int index) { Items.at(index)->setChecked(true); }

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) { }

QAction* TPopupMenu::AddItem(const QString& caption, TNotifyHandler onClick)
{
    // A separator drops its handler but counts as an item, so it shifts the indices Item() takes.
    if (caption == u"-")
        return addSeparator();
    QAction* action = addAction(caption);
    connect(action, &QAction::triggered, this, [onClick] { RunHandler(onClick); });
    return action;
}

// Returns at once, with the menu still open; the choice arrives later through the item's handler.
void TPopupMenu::Popup(int x, int y) { popup(QPoint(x, y)); }

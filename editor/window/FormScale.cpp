// The window at the screen's scale. The stage view and the two palettes draw a whole number of
// device pixels a pixel, so at a fractional scale their boxes are a little larger or smaller in
// logical pixels than the layout's; what lies to the right of the view and below the boxes moves
// with them, and the window takes the size that holds it all. At a device-pixel ratio of 1
// nothing moves.
#include "editor/window/Form.h"
#include "render/DevicePixels.h"

#include <QHash>
#include <QMenuBar>
#include <QTimer>

namespace {

constexpr int kClientWidth = 845;
constexpr int kClientHeight = 672;

// How much a picture's box grows (or shrinks) across and down at the ratio.
QSize Growth(const TImage& image, qreal ratio)
{
    const QSize picture = image.PictureSize();
    return {LogicalExtent(picture.width(), ratio) - picture.width(),
        LogicalExtent(picture.height(), ratio) - picture.height()};
}

} // namespace

void TForm1::RememberLayoutPlaces()
{
    for (QWidget* control : Client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        layoutPlaces_.insert(control, control->geometry());
}

void TForm1::PlaceAtScreenScale()
{
    const qreal ratio = devicePixelRatioF();
    const QSize userExtra = layoutClientSize_.isValid() ? Client->size() - layoutClientSize_ : QSize(0, 0);
    for (TImage* image : {ImgBack, ImgMapChip, ImgHitChip})
        image->FitToScale();
    const QSize view = Growth(*ImgBack, ratio);
    const QSize palette = Growth(*ImgMapChip, ratio);
    const QSize hits = Growth(*ImgHitChip, ratio);

    // The view's box and the column of labels below it; the right column beside it, where the
    // hit chips' box grows down and moves what lies below it.
    const QRect viewBox = layoutPlaces_.value(ScrollImgBack);
    const QRect hitBox = layoutPlaces_.value(GroupHitChip);
    QRect all;
    for (auto place = layoutPlaces_.cbegin(); place != layoutPlaces_.cend(); ++place) {
        QWidget* const control = place.key();
        QRect at = place.value();
        if (control == ScrollImgBack) {
            at.setSize(at.size() + view);
        } else if (at.left() > viewBox.right()) {
            at.translate(view.width(), 0);
            if (control == ScrollMapChip)
                at.setWidth(at.width() + palette.width());
            if (control == GroupHitChip)
                at.setSize(at.size() + QSize(palette.width(), hits.height()));
            else if (at.top() > hitBox.bottom())
                at.translate(0, hits.height());
        } else if (at.top() > viewBox.bottom()) {
            at.translate(0, view.height());
            if (at.right() >= viewBox.right() - 1) // as wide as the view: the mini map
                at.setWidth(at.width() + view.width());
        }
        control->setGeometry(at);
        all |= at;
    }
    ScrollImgBack->FitContent();
    ScrollMapChip->FitContent();

    // The margins of the layout around what it holds stay.
    QRect layoutAll;
    for (const QRect& place : std::as_const(layoutPlaces_))
        layoutAll |= place;
    layoutClientSize_ =
        QSize(kClientWidth + all.right() - layoutAll.right(), kClientHeight + all.bottom() - layoutAll.bottom());
    rightAnchored_.clear();
    for (QWidget* w : std::initializer_list<QWidget*>{LblChipNum, GroupLayer, GroupStageSize, GroupData, GroupPosition,
             GroupHitChip, ScrollMapChip, BtnMapChipLoad, GroupSpecial, GroupTool, RadioEdit, ScrollImgBack})
        rightAnchored_.append({w, layoutClientSize_.width() - w->geometry().right()});

    // The window grows by the menu bar's height; the client area keeps its size (also before
    // the window is first laid out), with what the user added to it.
    const QSize client = layoutClientSize_ + userExtra;
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    Client->resize(client);
    AnchorRight();
    placedRatio_ = ratio;
}

bool TForm1::event(QEvent* event)
{
    // Moved to a screen of another scale: the boxes follow, once the window is there.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] {
            if (devicePixelRatioF() != placedRatio_)
                PlaceAtScreenScale();
        });
    return QMainWindow::event(event);
}

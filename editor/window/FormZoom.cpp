// Zoom, the wheel, panning with Space and the mini map's mouse. The view keeps its size and its
// place in the window; at zoom 1 it stands on whole screens until the wheel or a pan moves it
// between them, and the buttons then still step one screen.
#include "editor/window/Form.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

#include <QFontMetrics>
#include <bit>

namespace {

constexpr int WheelNotch = 120; // eighths of a degree

// What 表示 says of a level; Whole with the zoom it comes to on this stage.
QString ZoomLevelText(TZoomLevel level)
{
    const TZoom zoom = ZoomOf(level, StageWidth, StageHeight);
    const QString ratio = zoom.out == 1 ? QString::number(zoom.in) : QStringLiteral("1/%1").arg(zoom.out);
    return level == TZoomLevel::Whole ? QCoreApplication::translate("TForm1", "表示倍率: 全体 (%1)").arg(ratio)
                                      : QCoreApplication::translate("TForm1", "表示倍率: %1").arg(ratio);
}

} // namespace

void TForm1::ShowViewAt(const TViewPlace& place)
{
    PutView(ClampViewPlace(place, StageWidth, StageHeight));
    MapDraw();
    MiniMapDraw();
}

void TForm1::ShowZoomLevel()
{
    MenuZoomShown->setText(ZoomLevelText(ViewZoomLevel));
    MenuZoomIn->setEnabled(ViewZoomLevel != TZoomLevel::In4);
    MenuZoomOut->setEnabled(ViewZoomLevel != TZoomLevel::Whole);
}

void TForm1::ZoomViewTo(TZoomLevel level, int X, int Y)
{
    const TViewPlace before = CurrentViewPlace();
    ViewZoomLevel = level;
    ShowViewAt(ZoomAbout(before, ZoomOf(level, StageWidth, StageHeight), X, Y, StageWidth, StageHeight));
    ShowZoomLevel();
}

void TForm1::ZoomInClick() { ZoomViewTo(ZoomedIn(ViewZoomLevel), ViewWidth / 2, ViewHeight / 2); }
void TForm1::ZoomOutClick() { ZoomViewTo(ZoomedOut(ViewZoomLevel), ViewWidth / 2, ViewHeight / 2); }

void TForm1::ZoomOneClick()
{
    // Back to the view the buttons move: zoom 1 on whole screens, on the screens nearest to
    // where zoom 1 keeping the view's middle would stand (within the buttons' limits, as that is).
    PutViewOnNearestScreen(ZoomAbout(CurrentViewPlace(), {}, ViewWidth / 2, ViewHeight / 2, StageWidth, StageHeight));
    MapDraw();
    MiniMapDraw();
    ShowZoomLevel();
}

void TForm1::ZoomWholeClick()
{
    // The whole stage in the view, from its top-left corner.
    ViewZoomLevel = TZoomLevel::Whole;
    ShowViewAt({0, 0, ZoomOf(ViewZoomLevel, StageWidth, StageHeight)});
    ShowZoomLevel();
}

void TForm1::ImgBackMouseWheel(int DeltaX, int DeltaY, TShiftState Shift, int X, int Y)
{
    // A wheel that turns only across (a tilt wheel, a touchpad) scrolls across too.
    const bool across = Shift.Shift || (DeltaY == 0 && DeltaX != 0);
    int& rest = wheelRest_[across ? 0 : 1];
    rest += DeltaY != 0 ? DeltaY : DeltaX;
    const int notches = rest / WheelNotch;
    rest %= WheelNotch;
    if (notches == 0)
        return;
    if (Shift.Ctrl) {
        TZoomLevel level = ViewZoomLevel;
        for (int i = 0; i < std::abs(notches); ++i)
            level = notches > 0 ? ZoomedIn(level) : ZoomedOut(level);
        if (level != ViewZoomLevel)
            ZoomViewTo(level, X, Y);
    } else if (across) {
        ScrollViewBy(-notches * ViewWidth / 8, 0);
    } else {
        ScrollViewBy(0, -notches * ViewHeight / 8);
    }
    // The labels follow the stage under the still pointer.
    ImgBackMouseMove(Shift, X, Y);
}

void TForm1::ScrollViewBy(int DX, int DY)
{
    const TViewPlace before = CurrentViewPlace();
    const TViewPlace after = ScrollView(before, DX, DY, StageWidth, StageHeight);
    if (after != before)
        ShowViewAt(after);
}

void TForm1::SpaceKey(bool down)
{
    spaceHeld_ = down;
    if (down)
        ImgBack->setCursor(panFrom_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    else if (!panFrom_)
        ImgBack->unsetCursor();
}

bool TForm1::PanMouseDown(TMouseButton Button, int X, int Y)
{
    if (!spaceHeld_ || Button != mbLeft)
        return false;
    panFrom_ = QPoint(X, Y);
    panPlace_ = CurrentViewPlace();
    ImgBack->setCursor(Qt::ClosedHandCursor);
    return true;
}

bool TForm1::PanMouseMove(int X, int Y)
{
    if (!panFrom_)
        return false;
    // The stage point under the press follows the pointer.
    const TViewPlace after =
        ScrollView(panPlace_, int64_t(panFrom_->x()) - X, int64_t(panFrom_->y()) - Y, StageWidth, StageHeight);
    if (after != CurrentViewPlace())
        ShowViewAt(after);
    return true;
}

bool TForm1::PanMouseUp(TMouseButton Button)
{
    if (!panFrom_ || Button != mbLeft)
        return false;
    panFrom_.reset();
    if (spaceHeld_)
        ImgBack->setCursor(Qt::OpenHandCursor);
    else
        ImgBack->unsetCursor();
    return true;
}

void TForm1::LblMiniMapMouseDown(int X, int Y)
{
    // The label's text starts at its top-left corner, one character a screen, one line a row of
    // screens. The characters are measured as the label lays them out, whatever font draws them.
    const QFontMetrics metrics(LblMiniMap->font());
    const int height = metrics.lineSpacing();
    if (X < 0 || Y < 0 || height <= 0)
        return;
    const QStringList lines = LblMiniMap->Caption().split(QStringLiteral("\r\n"));
    const int64_t row = Y / height;
    if (row >= lines.size() || X >= metrics.horizontalAdvance(lines[int(row)]))
        return;
    // The last character that begins at or before X.
    const QString& line = lines[int(row)];
    int column = 0;
    for (int step = int(std::bit_floor(unsigned(line.size()))); step > 0; step /= 2)
        if (column + step < line.size() && metrics.horizontalAdvance(line.left(column + step)) <= X)
            column += step;
    if (ViewPosX == column && ViewPosY == row && ViewOffsetX == 0 && ViewOffsetY == 0)
        return;
    PutViewAtScreen(int32_t(column), int32_t(row));
    // Zoomed out the view may not stand so far right or down; it shows the screen as near its
    // top-left as the edges let it.
    ShowViewAt(CurrentViewPlace());
}

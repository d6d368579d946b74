// The window at the screen's scale, run once for each device-pixel ratio a desktop gives (CTest
// sets QT_SCALE_FACTOR). On a sheet whose pixels alternate like a checkerboard, every pixel of the
// stage view, the chip palette, the hit chips and the stamp's preview must come out on screen as a
// square of the same whole number of device pixels, so an uneven or smooth scale shows at once.
#include "EditorFixture.h"
#include "Mouse.h"
#include "TestFiles.h"
#include "editor/window/ToolIcons.h"
#include "render/DevicePixels.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr QRgb Dark = qRgb(20, 30, 40);
constexpr QRgb Light = qRgb(230, 220, 200);

// A sheet of `rows` rows of chips whose pixels alternate between two colours, one a pixel.
TBitmap CheckerboardSheet(int width, int height)
{
    TBitmap sheet(width, height);
    QList<QRgb> colours(256, qRgb(128, 128, 128));
    colours[0] = Dark;
    colours[1] = Light;
    sheet.SetPalette(colours);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.ScanLine(y)[x] = uint8_t((x + y) & 1);
    return sheet;
}

class ScaleTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        CheckerboardSheet(256, 16).SaveToFile(Path("HitChip.bmp"));
        CheckerboardSheet(256, 512).SaveToFile(Path("checks.bmp"));
        WriteFile("checks.dat", StageFileOf(5));
        Restart(); // reads HitChip.bmp
        form->OpenStartupFiles(Path("checks.dat"), Path("checks.bmp"));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ratio = form->devicePixelRatioF();
        perPixel = DevicePixelsPerPixel(ratio);
    }

    // What the window shows now, at device pixels, drawn as it is drawn for the screen.
    QImage Screen() const
    {
        QApplication::processEvents();
        return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Every pixel of the control's picture inside `visible` (picture pixels) shows on the screen as
    // a perPixel x perPixel square of its own colour, the picture's top-left pixel at the control's
    // place at device pixels. Returns the number of pixels that did not.
    int PixelsNotWhole(const QImage& screen, const TImage& control, const QImage& picture, QRect visible) const
    {
        const QPointF place = QPointF(control.mapTo(form.get(), QPoint(0, 0))) * ratio;
        const QPoint origin(qRound(place.x()), qRound(place.y()));
        int wrong = 0;
        for (int y = visible.top(); y <= visible.bottom(); ++y)
            for (int x = visible.left(); x <= visible.right(); ++x) {
                const QRgb colour = picture.pixel(x, y);
                for (int dy = 0; dy < perPixel; ++dy)
                    for (int dx = 0; dx < perPixel; ++dx) {
                        const QPoint at = origin + QPoint(x * perPixel + dx, y * perPixel + dy);
                        if (!screen.rect().contains(at) || screen.pixel(at) != colour) {
                            ++wrong;
                            dx = dy = perPixel; // one count a pixel
                        }
                    }
            }
        return wrong;
    }

    // The picture pixels of an image inside a scroll box that its viewport shows.
    QRect VisibleInScrollBox(const TImage& image, const QScrollArea& box) const
    {
        const QRect viewport(box.viewport()->mapTo(form.get(), QPoint(0, 0)), box.viewport()->size());
        const QRect control(image.mapTo(form.get(), QPoint(0, 0)), image.size());
        const QRect shown = viewport & control;
        const qreal toPixels = ratio / perPixel;
        const QPoint from = (shown.topLeft() - control.topLeft()) * toPixels;
        // Whole pixels only: the last one may be cut by the viewport.
        const QPoint to(
            (shown.right() + 1 - control.left()) * toPixels - 1, (shown.bottom() + 1 - control.top()) * toPixels - 1);
        return QRect(from + QPoint(1, 1), to - QPoint(1, 1)) & QRect(QPoint(0, 0), image.PictureSize());
    }

    qreal ratio = 1;
    int perPixel = 1;
};

TEST_F(ScaleTest, ViewPalettesAndPreviewAreWholeDevicePixelsAPixel)
{
    // The stamp's preview at cell (3, 2), as the pen shows it under the pointer.
    Mouse::Move(form->ImgBack, form->ImgBack->LogicalPoint(QPoint(3 * 16 + 8, 2 * 16 + 8)));
    const QImage screen = Screen();
    const QImage& view = form->ImgBack->Picture();
    ASSERT_EQ(view.size(), QSize(512, 448));
    EXPECT_NE(view.pixel(3 * 16, 2 * 16), view.pixel(3 * 16 + 1, 2 * 16)); // a checkerboard, preview included
    EXPECT_EQ(
        PixelsNotWhole(screen, *form->ImgBack, view, VisibleInScrollBox(*form->ImgBack, *form->ScrollImgBack)), 0);
    // The whole view shows: the box holds it.
    EXPECT_EQ(VisibleInScrollBox(*form->ImgBack, *form->ScrollImgBack), QRect(1, 1, 510, 446));

    const QImage& palette = form->ImgMapChip->Canvas();
    const QRect paletteShown = VisibleInScrollBox(*form->ImgMapChip, *form->ScrollMapChip);
    EXPECT_GE(paletteShown.width(), 254); // no chip column hidden
    EXPECT_GE(paletteShown.height(), 160);
    EXPECT_EQ(PixelsNotWhole(screen, *form->ImgMapChip, palette, paletteShown), 0);

    const QImage& hits = form->ImgHitChip->Canvas();
    EXPECT_EQ(PixelsNotWhole(screen, *form->ImgHitChip, hits, QRect(QPoint(0, 0), hits.size())), 0);
}

TEST_F(ScaleTest, TheMouseFindsTheCellUnderItsDevicePixel)
{
    // The middle of cells across the whole view, and the first and last device pixel of a cell.
    struct TCase {
        QPoint pixel; // of the view's picture
        int column, row;
    };
    for (const TCase& c : {TCase{{8, 8}, 0, 0}, TCase{{31 * 16 + 8, 27 * 16 + 8}, 31, 27},
             TCase{{16 * 16, 5 * 16}, 16, 5}, TCase{{16 * 16 - 1, 5 * 16 - 1}, 15, 4}}) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        // A position inside the device pixel's square, as the window system gives it.
        const QPointF at = (QPointF(c.pixel) * perPixel + QPointF(0.5, 0.5)) / ratio;
        const QPointF place = QPointF(form->ImgBack->mapTo(form.get(), QPoint(0, 0))) * ratio;
        const QPointF shift = (QPointF(qRound(place.x()), qRound(place.y())) - place) / ratio;
        QMouseEvent move(QEvent::MouseMove, at + shift, form->ImgBack->mapToGlobal(at + shift), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->ImgBack, &move);
        EXPECT_EQ(form->LblMousePosP->Caption(), QStringLiteral("(%1個目, %2個目) ").arg(c.column).arg(c.row));
    }
}

TEST_F(ScaleTest, TheWindowFitsTheScreensOfItsScale)
{
    // A desktop's screen at this scale, less a panel and a title bar of 48 device pixels each.
    struct TScreen {
        qreal ratio;
        QSize pixels;
    };
    for (const TScreen& s :
        {TScreen{1.25, {1920, 1080}}, TScreen{1.5, {2560, 1440}}, TScreen{2, {2560, 1600}}, TScreen{3, {3840, 2400}}}) {
        if (s.ratio != ratio)
            continue;
        const QSize window = form->frameGeometry().size() * ratio;
        EXPECT_LE(window.width(), s.pixels.width());
        EXPECT_LE(window.height(), s.pixels.height() - 2 * 48);
    }
    // Nothing of the client area lies outside it, and no two controls overlap.
    const QList<QWidget*> controls = form->Client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (!control->isVisible())
            continue;
        EXPECT_TRUE(form->Client->rect().contains(control->geometry())) << control->metaObject()->className();
        for (QWidget* other : controls) {
            if (other == control || !other->isVisible())
                continue;
            EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                << control->metaObject()->className() << " at " << control->x() << ", " << control->y() << " and "
                << other->metaObject()->className() << " at " << other->x() << ", " << other->y();
        }
    }
}

TEST_F(ScaleTest, ToolIconsAreDrawnForTheDensity)
{
    // At twice the density the button asks for 32 x 32 pixels: the picture drawn at 32, not the
    // 16 one stretched.
    const QPixmap twice = PenIcon().pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(twice.size(), QSize(32, 32));
    EXPECT_EQ(twice.toImage(), QImage(":/icons/pen@2x.png").convertToFormat(twice.toImage().format()));
    EXPECT_EQ(SelectionIcon().pixmap(QSize(16, 16), 1.0).toImage(),
        QImage(":/icons/select.png").convertToFormat(SelectionIcon().pixmap(QSize(16, 16), 1.0).toImage().format()));
}

} // namespace

// Two screens side by side, of ratios 1 and 1.5 (a run of its own sets them): the window moved
// from one to the other takes the other's layout, and back again its own.
class ScaleMoveTest : public EditorTest { };

TEST_F(ScaleMoveTest, TheWindowFollowsTheScreenItIsMovedTo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QScreen* const one = QGuiApplication::screens()[0];
    QScreen* const other = QGuiApplication::screens()[1];
    ASSERT_EQ(other->devicePixelRatio(), 1.5);
    const auto moveTo = [&](QScreen* screen) {
        form->move(screen->geometry().topLeft() + QPoint(10, 10));
        form->setScreen(screen);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    const auto places = [&] {
        QList<QRect> all{QRect(QPoint(), form->Client->size())};
        for (QWidget* control : form->Client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            all.append(control->geometry());
        for (TImage* image : {form->ImgBack, form->ImgMapChip, form->ImgHitChip})
            all.append(image->geometry());
        return all;
    };
    moveTo(one);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QList<QRect> atOne = places();
    EXPECT_EQ(form->Client->size(), QSize(845, 672));

    moveTo(other);
    EXPECT_EQ(form->ImgBack->size(), QSize(LogicalExtent(512, 1.5), LogicalExtent(448, 1.5)));
    EXPECT_EQ(form->ImgMapChip->width(), LogicalExtent(256, 1.5));
    EXPECT_GT(form->Client->width(), 845 + 171);

    moveTo(one);
    EXPECT_EQ(places(), atOne);
}

// The tools of the stage view without a window: each is driven through the tool table with
// presses, drags, releases and keys at cells of the view, and hands what it did to a fake host,
// which writes it down. The view is at its start: zoom 1, the stage's top-left cell in its
// top-left corner.
#include "editor/tools/ToolTable.h"
#include "stage/CellRegion.h"
#include "stage/Clipboard.h"
#include "stage/EditingState.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"

#include <QKeyEvent>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <variant>

// Calls in failures as text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The index is the layer's enum value, so the order of the names must follow TLayerId. An index
// outside the list gives "?" rather than an out-of-range access.
QString LayerName(int layer) { return QStringList{"back", "fore", "hit"}.value(layer, "?"); }

// Gives each change as layer, column,row and before>after, such as "back 1,1 65535>7". The order
// of the changes is kept, so an expected string also pins the order in which a tool lists its
// cells. An empty list gives an empty string.
QString Describe(const TCellChanges& changes)
{
    QStringList cells;
    for (const TCellChange& change : changes)
        cells << QStringLiteral("%1 %2,%3 %4>%5")
                     .arg(LayerName(int(change.layer)))
                     .arg(change.cell.column)
                     .arg(change.cell.row)
                     .arg(change.before)
                     .arg(change.after);
    return cells.join(QStringLiteral("; "));
}

// Writes down every call a tool makes of its host, one line each.
class TFakeHost : public TToolHost {
public:
    // The answer to EditLayer; a case sets it before its tool is chosen.
    TLayerId layer = TLayerId::Back;
    QStringList calls;
    // Filled in after construction, because the table takes the host in its own constructor. It
    // must be set before a paste can end, since EndPastePreview goes through it.
    TToolTable* table = nullptr;

    TLayerId EditLayer() const override { return layer; }
    void Redraw() override { calls << QStringLiteral("redraw"); }
    // Only the text is kept and nothing is written to the stage here. Tests still find the new
    // values in the maps afterwards, so the cells are already changed without the host's help. A
    // step with no changes is written down too, as its name and a colon: "直線: ".
    void ApplyCells(const QString& step, TCellChanges changes) override
    {
        calls << step + QStringLiteral(": ") + Describe(changes);
    }
    // Shares its prefix with ApplyStrokeCells, so a case does not tell which of the two calls the
    // pen used for a single cell.
    void ApplyStrokeCell(const TCellChange& change) override
    {
        calls << QStringLiteral("stroke: ") + Describe({change});
    }
    void ApplyStrokeCells(const TCellChanges& changes) override
    {
        calls << QStringLiteral("stroke: ") + Describe(changes);
    }
    void ApplyRegion(const QString& step, TRegionChange change) override
    {
        // Sums the lengths of the runs, whose bottom is exclusive: two runs from 0 to 3 count 3 +
        // 3 = 6 cells. Reporting the count keeps a fill of the whole stage to one short line.
        int64_t cells = 0;
        change.cells.ForEachRun([&](int32_t, int32_t top, int32_t bottom) { cells += bottom - top; });
        // Values drawn at random: each cell's.
        QStringList drawn;
        // With no drawn values the loop does not run, drawn stays empty and the one value shared
        // by the whole region is printed. Otherwise each cell's value is listed, so two cells
        // drawn as chip 3 end in ">drawn 3,3".
        for (int64_t k = 0; !change.afterDrawn.Empty() && k < cells; ++k)
            drawn << QString::number(change.After(size_t(k)));
        calls << QStringLiteral("%1: %2 %3 cells >%4")
                     .arg(step, LayerName(int(change.layer)))
                     .arg(cells)
                     .arg(drawn.isEmpty() ? QString::number(change.after) : "drawn " + drawn.join(','));
    }
    // The work runs at once, inside the call, and is reported as finished. The name is written
    // down first, so whatever the work hands over comes after it in the list.
    bool RunLongWork(const QString& name, int64_t, const std::function<void()>& work) override
    {
        calls << QStringLiteral("long ") + name;
        work();
        return true;
    }
    // The position is in pixels of the view, not cells: a press at cell 2,3 arrives as 40,56, the
    // middle pixel of that cell.
    void OpenSelectionMenu(int x, int y) override { calls << QStringLiteral("menu at %1,%2").arg(x).arg(y); }
    void ChipChoiceChanged(TPalette palette) override
    {
        calls << (palette == TPalette::Hits ? QStringLiteral("hit palette") : QStringLiteral("chip palette"));
    }
    // The paste tool asks for its own end through the host, and the fake must pass that on to the
    // table, or the paste would stay current and take the events that follow. The line is written
    // before the table acts, and the cells of a placed block are expected after it.
    void EndPastePreview(bool redraw) override
    {
        calls << (redraw ? QStringLiteral("paste ends, redraw") : QStringLiteral("paste ends"));
        table->EndPaste();
    }
};

// One event of the view, at a cell (its middle pixel).
struct TPress {
    TMouseButton button;
    TCell cell;
    // No modifier unless the case names one.
    TShiftState shift = {};
};
struct TDrag {
    TCell cell;
    // A move carries the buttons held during it, so an ordinary drag has the left one down. A
    // hover has to say NoButton.
    TShiftState held = {.Left = true};
};
struct TRelease {
    TMouseButton button;
    TCell cell;
    TShiftState shift = {};
};
struct TKey {
    Qt::Key key;
};
using TEvent = std::variant<TPress, TDrag, TRelease, TKey>;

// The cell need not lie on the stage: the line case that releases at column 40 points beyond the
// last column, 31.
int PixelOf(int32_t cell) { return cell * CellSize + CellSize / 2; }

// The named members leave the others false. Where a case sets several at once they must stand in
// the order TShiftState declares them, as in {.Shift = true, .Ctrl = true}, or the initialiser
// does not compile.
constexpr TShiftState Ctrl{.Ctrl = true};
constexpr TShiftState Alt{.Alt = true};
constexpr TShiftState NoButton{};
constexpr TShiftState Shift{.Shift = true};

// ランダム on, with a stamp of two cells that both hold chip 3.
void RandomStampOfChipThree()
{
    // The values must number width times height, here 2 x 1 = 2. With both equal, every draw gives
    // chip 3 whatever the random state, so no seed is needed.
    PenStamp.width = 2;
    PenStamp.height = 1;
    PenStamp.values = {3, 3};
    StampRandom = true;
}

// One row of the table. The members are filled by position, so a row that sets keysTaken must also
// write out the check before it, even if it is only an empty function.
struct TToolCase {
    const char* name;
    // The tool, or the paste's preview of a block of chips 4 and 5 across (the selection tool's).
    std::variant<TToolId, TClipBlock> tool;
    TLayerId layer;
    // A function rather than plain values, because the table of cases is built before any test
    // runs, while the stage it changes is reset for each test. It runs after that reset and before
    // the tool is chosen.
    std::function<void()> setup;
    std::vector<TEvent> events;
    // Compared whole and in order with what the host wrote down, so one redraw too many or too few
    // fails the case.
    QStringList calls;
    // Looks at the state left behind, such as the selection or the picked chip, once all the
    // events have run.
    std::function<void()> check = [] {};
    bool keysTaken = false; // every key of the case is taken by the tool
};

// Makes a failure name the case; without it the test library would print the struct as raw bytes.
// It must stand in the namespace of TToolCase to be found.
void PrintTo(const TToolCase& c, std::ostream* out) { *out << c.name; }

TClipBlock ChipsFourAndFive()
{
    TClipBlock block;
    block.width = 2;
    block.height = 1;
    block.values = {4, 5};
    return block;
}

class ToolsTest : public ::testing::TestWithParam<TToolCase> {
protected:
    void SetUp() override
    {
        // The stage, the selection and the stamp are global and outlive a test, unlike the host
        // and table, which are new for each. The reset comes first, so that the startup stage is
        // set up on a fresh module.
        ResetModule();
        InitStartupStage(); // 32 x 28 empty cells, chips 0
        ClearSelection();
        // Cases that switch it on do not switch it off again, so each test starts by doing so.
        StampRandom = false;
        host.table = &table;
    }

    // Runs the events; false when a key was not taken by the tool.
    bool Run(const std::vector<TEvent>& events)
    {
        // Stays true when the case has no key at all.
        bool keysTaken = true;
        for (const TEvent& event : events) {
            // Asked again for every event, because an event can change the current tool: after the
            // left press that puts a paste down, the release already goes to the selection tool
            // beneath it.
            TTool& tool = table.Current();
            if (const auto* press = std::get_if<TPress>(&event)) {
                // Press and release carry only their own position; the pointer is moved for drags
                // alone.
                tool.MouseDown(press->button, press->shift, PixelOf(press->cell.column), PixelOf(press->cell.row));
            } else if (const auto* drag = std::get_if<TDrag>(&event)) {
                // The window moves the pointer before the tool hears of it.
                const int x = PixelOf(drag->cell.column), y = PixelOf(drag->cell.row);
                MovePointerTo(x, y);
                tool.MouseMove(drag->held, x, y);
            } else if (const auto* release = std::get_if<TRelease>(&event)) {
                tool.MouseUp(
                    release->button, release->shift, PixelOf(release->cell.column), PixelOf(release->cell.row));
            } else {
                const QKeyEvent key(QEvent::KeyPress, std::get<TKey>(event).key, Qt::NoModifier);
                // The tool is asked first. With the operands the other way round, one refused key
                // would keep the later ones from reaching the tool.
                keysTaken = tool.KeyPress(key) && keysTaken;
            }
        }
        return keysTaken;
    }

    // Declared before the table, since members are built in this order and the table's initialiser
    // takes the host.
    TFakeHost host;
    TToolTable table{host};
};

TEST_P(ToolsTest, HandsItsChangesToTheHost)
{
    const TToolCase& c = GetParam();
    // Layer and setup come before the choice of tool, so the tool starts with the case's state
    // already in place.
    host.layer = c.layer;
    c.setup();
    // The type held by the variant decides the start: a tool id is simply chosen, a block starts a
    // paste.
    if (const auto* id = std::get_if<TToolId>(&c.tool)) {
        // The index is used unchecked, so the id of every case must be one the table has.
        table.Choose(*table.IndexOf(*id));
    } else {
        // The paste needs a chosen tool under it, which becomes current again when the preview
        // ends.
        table.Choose(*table.IndexOf(TToolId::Selection));
        table.BeginPaste(std::get<TClipBlock>(c.tool));
    }
    const bool keysTaken = Run(c.events);
    // A mismatch does not stop the test, so the check below still runs and can report the state as
    // well.
    EXPECT_EQ(host.calls, c.calls);
    // The result matters only where the case asks for it; a case with false here leaves it
    // unchecked rather than expecting a refusal.
    if (c.keysTaken) {
        EXPECT_TRUE(keysTaken);
    }
    c.check();
}

// On a fresh stage an empty cell reads 65535 on the two chip layers and 15 on the hit layer, and
// erasing with Ctrl puts these same values back. Chip 0 is a chip like the others. The maps are
// indexed column first: MapBack[3][2] is the cell written {3, 2} in an event and 3,2 in a call.
const TToolCase Cases[] = {
    // The pen.
    {"PenPaintsAStrokeCellByCell", TToolId::Pen, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {1, 1}}, TDrag{{2, 1}}, TDrag{{2, 1}}, TRelease{mbLeft, {2, 1}}},
        {"stroke: back 1,1 65535>7", "stroke: back 2,1 65535>7"}},
    {"PenWithCtrlErases", TToolId::Pen, TLayerId::Fore, [] { MapFore[1][1] = 5; },
        {TPress{mbLeft, {1, 1}, Ctrl}, TRelease{mbLeft, {1, 1}}}, {"stroke: fore 1,1 5>65535"}},
    {"PenOnACellHoldingItsValueRedraws", TToolId::Pen, TLayerId::Back, [] { MapBack[1][1] = 0; },
        {TPress{mbLeft, {1, 1}}, TRelease{mbLeft, {1, 1}}}, {"redraw"}},
    {"PenOnTheHitLayerPaintsTheHitChip", TToolId::Pen, TLayerId::Hit, [] { CurHitChip = 3; },
        {TPress{mbLeft, {0, 0}}, TRelease{mbLeft, {0, 0}}}, {"stroke: hit 0,0 15>3"}},
    {"PenRightPicksTheChip", TToolId::Pen, TLayerId::Back, [] { MapBack[3][2] = 9; },
        {TPress{mbRight, {3, 2}}, TRelease{mbRight, {3, 2}}}, {"chip palette"}, [] { EXPECT_EQ(CurMapChip, 9); }},
    {"PenRightPicksTheHitChipOnTheHitLayer", TToolId::Pen, TLayerId::Hit, [] { MapHit[3][2] = 4; },
        {TPress{mbRight, {3, 2}}, TRelease{mbRight, {3, 2}}}, {"hit palette"}, [] { EXPECT_EQ(CurHitChip, 4); }},
    {"PenMiddleSwapsTheChipLayers", TToolId::Pen, TLayerId::Back,
        [] {
            // Both layers change in a single step although the edit layer is the back: back 3>4
            // and fore 4>3.
            MapBack[1][1] = 3;
            MapFore[1][1] = 4;
        },
        {TPress{mbMiddle, {1, 1}}, TRelease{mbMiddle, {1, 1}}}, {"前景と背景の入れ替え: back 1,1 3>4; fore 1,1 4>3"}},
    {"PenPutsTheStampBlockNoCellTwiceInAStroke", TToolId::Pen, TLayerId::Back,
        [] {
            // Right and bottom are exclusive, so this takes chips 0 and 1 side by side. The press
            // covers columns 1 and 2. The drag to column 2 covers 2 and 3, but 2 already belongs
            // to the stroke, so only column 3 is painted. Otherwise the second block would turn
            // column 2 from chip 1 to chip 0.
            TakeStampFromSheet({0, 0, 2, 1});
        },
        {TPress{mbLeft, {1, 1}}, TDrag{{2, 1}}, TRelease{mbLeft, {2, 1}}},
        {"stroke: back 1,1 65535>0; back 2,1 65535>1", "stroke: back 3,1 65535>1"}},
    {"PenWithRandomAndACellStampPaintsTheChip", TToolId::Pen, TLayerId::Back,
        [] {
            // No block has been taken as the stamp, so there is nothing to draw from and the
            // current chip goes down as usual.
            StampRandom = true;
            CurMapChip = 7;
        },
        {TPress{mbLeft, {1, 1}}, TRelease{mbLeft, {1, 1}}}, {"stroke: back 1,1 65535>7"}},
    {"PenShiftClickDrawsALineFromTheLastPaintedCell", TToolId::Pen, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {1, 1}}, TDrag{{2, 1}}, TRelease{mbLeft, {2, 1}}, TPress{mbLeft, {6, 3}, Shift},
            TRelease{mbLeft, {6, 3}, Shift}},
        {"stroke: back 1,1 65535>7", "stroke: back 2,1 65535>7",
            "stroke: back 3,2 65535>7; back 4,2 65535>7; back 5,3 65535>7; back 6,3 65535>7"}},
    {"PenShiftClickWithNoEarlierStrokePaintsOneCell", TToolId::Pen, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {4, 4}, Shift}, TRelease{mbLeft, {4, 4}, Shift}}, {"stroke: back 4,4 65535>7"}},
    {"PenShiftClickWithCtrlErasesAlongTheLine", TToolId::Pen, TLayerId::Fore, [] { MapFore.Fill(5); },
        {TPress{mbLeft, {0, 0}, Ctrl}, TRelease{mbLeft, {0, 0}}, TPress{mbLeft, {0, 2}, {.Shift = true, .Ctrl = true}},
            TRelease{mbLeft, {0, 2}}},
        {"stroke: fore 0,0 5>65535", "stroke: fore 0,1 5>65535; fore 0,2 5>65535"}},
    {"PenShiftClickPutsTheStampAlongTheLineNoCellTwice", TToolId::Pen, TLayerId::Back,
        [] {
            // The click at 1,1 fills columns 1 and 2. Along the line to 3,1 the block at column 2
            // adds only column 3, and the block at column 3 adds only column 4. Column 2 keeps its
            // chip 1 from the first click.
            TakeStampFromSheet({0, 0, 2, 1});
        },
        {TPress{mbLeft, {1, 1}}, TRelease{mbLeft, {1, 1}}, TPress{mbLeft, {3, 1}, Shift}, TRelease{mbLeft, {3, 1}}},
        {"stroke: back 1,1 65535>0; back 2,1 65535>1", "stroke: back 3,1 65535>1; back 4,1 65535>1"}},
    {"PenShowsTheStampUnderThePointerAndHidesItWhenItLeaves", TToolId::Pen, TLayerId::Back,
        [] {
            // No button is held in these moves, so nothing is painted. The second move stays in
            // the same cell and asks for no further redraw, hence one redraw for two moves.
            TakeStampFromSheet({0, 0, 2, 1});
        },
        {TDrag{{4, 4}, NoButton}, TDrag{{4, 4}, NoButton}}, {"redraw"}},
    {"PenRightDragPicksABlockAsTheStamp", TToolId::Pen, TLayerId::Back,
        [] {
            // The press alone picks the single chip under it, which gives the palette call; the
            // drag then widens the pick to a block two cells across.
            MapBack[1][1] = 6;
            MapBack[2][1] = 8;
        },
        {TPress{mbRight, {1, 1}}, TDrag{{2, 1}, {.Right = true}}, TRelease{mbRight, {2, 1}}},
        {"chip palette", "redraw", "redraw"},
        [] {
            EXPECT_EQ(PenStamp.width, 2);
            // The block's values run from left to right: 6 from column 1, then 8 from column 2.
            EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{6, 8}));
        }},

    // The selection.
    {"SelectionDragSelectsTheCellsSpanned", TToolId::Selection, TLayerId::Back, [] {},
        {TPress{mbLeft, {3, 2}}, TDrag{{1, 1}}, TRelease{mbLeft, {1, 1}}}, {"redraw"},
        [] {
            // The drag runs up and to the left, yet the result is ordered with right and bottom
            // exclusive: columns 1 to 3 and rows 1 to 2 give {1, 1, 4, 3}.
            EXPECT_EQ(SelRect, (TRect{1, 1, 4, 3}));
        }},
    {"SelectionMiddleClears", TToolId::Selection, TLayerId::Back,
        [] {
            // A selection of the single cell 1,1. The middle press at 5,5 lies outside it and
            // clears it all the same.
            SelRect = {1, 1, 2, 2};
        },
        {TPress{mbMiddle, {5, 5}}}, {"redraw"}, [] { EXPECT_FALSE(SelectionValid(SelRect)); }},
    {"SelectionRightOpensTheMenuThatPastesAtTheCell", TToolId::Selection, TLayerId::Back, [] {},
        {TPress{mbRight, {2, 3}}, TRelease{mbRight, {2, 3}}}, {"menu at 40,56"},
        [] {
            // The menu gets pixels, while the place for a later paste is kept in cells.
            EXPECT_EQ(PastePosX, 2);
            EXPECT_EQ(PastePosY, 3);
        }},
    {"SelectionDragInsideMovesTheBlock", TToolId::Selection, TLayerId::Back,
        [] {
            // The press falls inside the selection, so the drag moves the block instead of
            // starting a new selection. The release hands over one step, the cell filled at 3,1
            // first and then the emptied one at 1,1.
            SelRect = {1, 1, 2, 2};
            MapBack[1][1] = 5;
        },
        {TPress{mbLeft, {1, 1}}, TDrag{{3, 1}}, TRelease{mbLeft, {3, 1}}},
        {"redraw", "移動: back 3,1 65535>5; back 1,1 5>65535"},
        [] {
            // The selection moves with its block, two columns to the right.
            EXPECT_EQ(SelRect, (TRect{3, 1, 4, 2}));
        }},
    {"SelectionMoveWithAltTakesEveryLayer", TToolId::Selection, TLayerId::Back,
        [] {
            // The edit layer is the back, where the cell is empty, so only the fore layer yields
            // changes. Alt is down for the press and the drag but not for the release, and the
            // move still takes every layer.
            SelRect = {1, 1, 2, 2};
            MapFore[1][1] = 6;
        },
        {TPress{mbLeft, {1, 1}, Alt}, TDrag{{1, 2}, {.Alt = true, .Left = true}}, TRelease{mbLeft, {1, 2}}},
        {"redraw", "移動: fore 1,2 65535>6; fore 1,1 6>65535"}},
    {"SelectionEscapePutsTheMovedBlockBack", TToolId::Selection, TLayerId::Back,
        [] {
            // One redraw comes from the drag and one from Escape. The release after it must hand
            // over nothing, since the move is already over.
            SelRect = {1, 1, 2, 2};
            MapBack[1][1] = 5;
        },
        {TPress{mbLeft, {1, 1}}, TDrag{{3, 1}}, TKey{Qt::Key_Escape}, TRelease{mbLeft, {3, 1}}}, {"redraw", "redraw"},
        [] {
            EXPECT_EQ(MapBack[1][1], 5);
            EXPECT_EQ(SelRect, (TRect{1, 1, 2, 2}));
        },
        true},

    // The bucket.
    {"FillFillsTheRegionOfTheClickedCell", TToolId::Fill, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {0, 0}}, TRelease{mbLeft, {0, 0}}}, {"long 塗りつぶし", "塗りつぶし: back 896 cells >7"}},
    {"FillStaysInsideTheSelection", TToolId::Fill, TLayerId::Hit,
        [] {
            CurHitChip = 2;
            // Two columns by three rows bound the fill to 6 cells; on an unselected stage the same
            // click would reach all 32 x 28 = 896.
            SelRect = {0, 0, 2, 3};
        },
        {TPress{mbLeft, {1, 1}}}, {"long 塗りつぶし", "塗りつぶし: hit 6 cells >2"}},
    {"FillWithCtrlOverEmptyCellsChangesNothing", TToolId::Fill, TLayerId::Back, [] {}, {TPress{mbLeft, {4, 4}, Ctrl}},
        {"long 塗りつぶし"}},
    {"FillIgnoresTheRightButton", TToolId::Fill, TLayerId::Back, [] {}, {TPress{mbRight, {4, 4}}}, {}},

    // The rectangle.
    {"RectangleFillsTheDraggedCellsOnRelease", TToolId::Rectangle, TLayerId::Fore, [] { CurMapChip = 7; },
        {TPress{mbLeft, {1, 1}}, TDrag{{2, 3}}, TDrag{{2, 3}}, TRelease{mbLeft, {2, 3}}},
        {"redraw", "redraw", "矩形塗りつぶし: fore 6 cells >7"}},
    {"RectangleWithCtrlErases", TToolId::Rectangle, TLayerId::Back, [] { MapBack.Fill(5); },
        {TPress{mbLeft, {0, 0}, Ctrl}, TRelease{mbLeft, {1, 0}}}, {"redraw", "矩形塗りつぶし: back 2 cells >65535"}},
    {"RectangleWithAltPutsOnlyTheOutline", TToolId::Rectangle, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {1, 1}, Alt}, TRelease{mbLeft, {3, 3}}},
        {"redraw",
            "矩形塗りつぶし: back 1,1 65535>7; back 2,1 65535>7; back 3,1 65535>7; back 1,2 65535>7; "
            "back 3,2 65535>7; back 1,3 65535>7; back 2,3 65535>7; back 3,3 65535>7"}},
    {"RectangleEndsOnEscapeWithoutFilling", TToolId::Rectangle, TLayerId::Back, [] {},
        {TPress{mbLeft, {1, 1}}, TKey{Qt::Key_Escape}, TRelease{mbLeft, {2, 2}}}, {"redraw", "redraw"}, [] {}, true},
    {"RectangleEndsOnTheRightButtonWithoutFilling", TToolId::Rectangle, TLayerId::Back, [] {},
        {TPress{mbLeft, {1, 1}}, TPress{mbRight, {2, 2}}, TRelease{mbLeft, {2, 2}}}, {"redraw", "redraw"}},

    // The line.
    {"LinePutsThePenValueAlongTheDragOnRelease", TToolId::Line, TLayerId::Fore, [] { CurMapChip = 7; },
        {TPress{mbLeft, {1, 1}}, TDrag{{3, 1}}, TDrag{{3, 1}}, TDrag{{5, 2}}, TRelease{mbLeft, {5, 2}}},
        {"redraw", "redraw", "redraw",
            "直線: fore 1,1 65535>7; fore 2,1 65535>7; fore 3,2 65535>7; fore 4,2 65535>7; fore 5,2 65535>7"}},
    {"LineWithCtrlErasesOnlyCellsThatHeldAValue", TToolId::Line, TLayerId::Hit,
        [] {
            // The line runs down column 1 from row 1 to row 4. Rows 1 and 3 are already empty, so
            // erasing lists only rows 2 and 4.
            MapHit[1][2] = 3;
            MapHit[1][4] = 1;
        },
        {TPress{mbLeft, {1, 1}, Ctrl}, TRelease{mbLeft, {1, 4}}}, {"redraw", "直線: hit 1,2 3>15; hit 1,4 1>15"}},
    {"LineOfOneCellIsStillAStep", TToolId::Line, TLayerId::Back, [] { MapBack[2][2] = 0; },
        {TPress{mbLeft, {2, 2}}, TRelease{mbLeft, {2, 2}}}, {"redraw", "直線: "}},
    {"LinePutsTheStampBlockAtEveryCellNoCellTwice", TToolId::Line, TLayerId::Back,
        [] {
            // The block goes down at columns 1, 2 and 3. The first fills 1 and 2 with chips 0 and
            // 1, and each later one adds only its right cell, chip 1. Overwriting would leave 0,
            // 0, 0, 1 in place of 0, 1, 1, 1.
            TakeStampFromSheet({0, 0, 2, 1});
        },
        {TPress{mbLeft, {1, 1}}, TRelease{mbLeft, {3, 1}}},
        {"redraw", "直線: back 1,1 65535>0; back 2,1 65535>1; back 3,1 65535>1; back 4,1 65535>1"}},
    {"LineStampCutAtTheStageEdge", TToolId::Line, TLayerId::Back,
        [] {
            // Column 31 is the last one, so the block's second chip would fall on column 32 and is
            // left out.
            TakeStampFromSheet({0, 0, 2, 1});
        },
        {TPress{mbLeft, {31, 0}}, TRelease{mbLeft, {31, 0}}}, {"redraw", "直線: back 31,0 65535>0"}},
    {"LineEndsOnEscapeWithoutAChange", TToolId::Line, TLayerId::Back, [] {},
        {TPress{mbLeft, {1, 1}}, TDrag{{4, 4}}, TKey{Qt::Key_Escape}, TRelease{mbLeft, {4, 4}}},
        {"redraw", "redraw", "redraw"}, [] { EXPECT_EQ(MapBack[2][2], ChipNone); }, true},
    {"LineEndsOnTheRightButtonWithoutAChange", TToolId::Line, TLayerId::Back, [] {},
        {TPress{mbLeft, {1, 1}}, TPress{mbRight, {2, 2}}, TRelease{mbLeft, {2, 2}}}, {"redraw", "redraw"}},
    {"LineReachesThePointerBeyondTheStageAtTheEdge", TToolId::Line, TLayerId::Back, [] { CurMapChip = 2; },
        {TPress{mbLeft, {29, 0}}, TRelease{mbLeft, {40, 0}}},
        {"redraw", "直線: back 29,0 65535>2; back 30,0 65535>2; back 31,0 65535>2"}},

    // The ellipse.
    {"EllipseFillsTheEllipseInTheDraggedBox", TToolId::Ellipse, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {0, 0}}, TDrag{{2, 2}}, TRelease{mbLeft, {2, 2}}},
        {"redraw", "redraw",
            "楕円: back 0,0 65535>7; back 1,0 65535>7; back 2,0 65535>7; back 0,1 65535>7; back 1,1 65535>7; "
            "back 2,1 65535>7; back 0,2 65535>7; back 1,2 65535>7; back 2,2 65535>7"},
        [] { EXPECT_EQ(MapBack[3][0], ChipNone); }},
    {"EllipseLeavesTheBoxCornersOut", TToolId::Ellipse, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {4, 4}}, TRelease{mbLeft, {0, 0}}},
        {"redraw",
            "楕円: back 1,0 65535>7; back 2,0 65535>7; back 3,0 65535>7; back 0,1 65535>7; "
            "back 1,1 65535>7; back 2,1 65535>7; back 3,1 65535>7; back 4,1 65535>7; back 0,2 65535>7; "
            "back 1,2 65535>7; back 2,2 65535>7; back 3,2 65535>7; back 4,2 65535>7; back 0,3 65535>7; "
            "back 1,3 65535>7; back 2,3 65535>7; back 3,3 65535>7; back 4,3 65535>7; back 1,4 65535>7; "
            "back 2,4 65535>7; back 3,4 65535>7"}},
    {"EllipseWithAltPutsOnlyTheOutline", TToolId::Ellipse, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {0, 0}, Alt}, TRelease{mbLeft, {6, 6}}},
        {"redraw",
            "楕円: back 2,0 65535>7; back 3,0 65535>7; back 4,0 65535>7; back 1,1 65535>7; "
            "back 5,1 65535>7; back 0,2 65535>7; back 6,2 65535>7; back 0,3 65535>7; back 6,3 65535>7; "
            "back 0,4 65535>7; back 6,4 65535>7; back 1,5 65535>7; back 5,5 65535>7; back 2,6 65535>7; "
            "back 3,6 65535>7; back 4,6 65535>7"}},
    // The box from 0,0 to 6,6: its middle row reaches column 0, beyond the dragged width.
    {"EllipseWithShiftIsACircleTowardThePointer", TToolId::Ellipse, TLayerId::Back, [] { CurMapChip = 7; },
        {TPress{mbLeft, {6, 6}}, TDrag{{4, 0}, {.Shift = true, .Left = true}}, TRelease{mbLeft, {4, 0}, Shift}},
        {"redraw", "redraw",
            "楕円: back 2,0 65535>7; back 3,0 65535>7; back 4,0 65535>7; back 1,1 65535>7; "
            "back 2,1 65535>7; back 3,1 65535>7; back 4,1 65535>7; back 5,1 65535>7; back 0,2 65535>7; "
            "back 1,2 65535>7; back 2,2 65535>7; back 3,2 65535>7; back 4,2 65535>7; back 5,2 65535>7; "
            "back 6,2 65535>7; back 0,3 65535>7; back 1,3 65535>7; back 2,3 65535>7; back 3,3 65535>7; "
            "back 4,3 65535>7; back 5,3 65535>7; back 6,3 65535>7; back 0,4 65535>7; back 1,4 65535>7; "
            "back 2,4 65535>7; back 3,4 65535>7; back 4,4 65535>7; back 5,4 65535>7; back 6,4 65535>7; "
            "back 1,5 65535>7; back 2,5 65535>7; back 3,5 65535>7; back 4,5 65535>7; back 5,5 65535>7; "
            "back 2,6 65535>7; back 3,6 65535>7; back 4,6 65535>7"}},
    {"EllipseWithCtrlErases", TToolId::Ellipse, TLayerId::Fore, [] { MapFore.Fill(5); },
        {TPress{mbLeft, {0, 0}, Ctrl}, TRelease{mbLeft, {0, 1}}},
        {"redraw", "楕円: fore 0,0 5>65535; fore 0,1 5>65535"}},
    {"EllipseEndsOnEscapeWithoutAChange", TToolId::Ellipse, TLayerId::Back, [] {},
        {TPress{mbLeft, {1, 1}}, TKey{Qt::Key_Escape}, TRelease{mbLeft, {2, 2}}}, {"redraw", "redraw"}, [] {}, true},

    // ランダム with a block of one chip twice: the value is sure, the way it goes down is what shows.
    {"RandomRectangleDrawsAValueACell", TToolId::Rectangle, TLayerId::Back, [] { RandomStampOfChipThree(); },
        {TPress{mbLeft, {1, 1}}, TRelease{mbLeft, {2, 1}}}, {"redraw", "矩形塗りつぶし: back 2 cells >drawn 3,3"}},
    {"RandomFillDrawsAValueACell", TToolId::Fill, TLayerId::Back,
        [] {
            RandomStampOfChipThree();
            // Keeps the fill to one column of two rows, so the call lists two drawn values.
            SelRect = {0, 0, 1, 2};
        },
        {TPress{mbLeft, {0, 0}}}, {"long 塗りつぶし", "塗りつぶし: back 2 cells >drawn 3,3"}},
    {"RandomEllipsePutsOneChipACell", TToolId::Ellipse, TLayerId::Back, [] { RandomStampOfChipThree(); },
        {TPress{mbLeft, {1, 1}}, TRelease{mbLeft, {1, 2}}}, {"redraw", "楕円: back 1,1 65535>3; back 1,2 65535>3"}},

    // The paste's preview.
    {"PasteFollowsThePointerAndALeftClickPutsItDown", ChipsFourAndFive(), TLayerId::Back, [] {},
        {TDrag{{3, 3}, NoButton}, TPress{mbLeft, {3, 3}}, TRelease{mbLeft, {3, 3}}},
        {"redraw", "paste ends", "貼り付け: back 3,3 65535>4; back 4,3 65535>5"}},
    {"PasteDropsTheBlockOnTheRightButton", ChipsFourAndFive(), TLayerId::Back, [] {},
        {TPress{mbRight, {3, 3}}, TRelease{mbRight, {3, 3}}}, {"paste ends, redraw"}},
    {"PasteDropsTheBlockOnEscape", ChipsFourAndFive(), TLayerId::Back, [] {}, {TKey{Qt::Key_Escape}},
        {"paste ends, redraw"}, [] {}, true},
    {"PasteEndsOnlyOnTheReleaseOfThePressedButton", ChipsFourAndFive(), TLayerId::Back, [] {},
        {TPress{mbLeft, {3, 3}}, TRelease{mbRight, {3, 3}}}, {}},
};

// The case name becomes the end of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolsTest, ::testing::ValuesIn(Cases), [](const auto& info) { return std::string(info.param.name); });

// The table hands the view to one tool at a time: choosing another ends what the first had begun
// and a paste shown, and a paste hides the chosen tool until it ends.
TEST(ToolTableTest, ChoosingAToolEndsThePasteAndWhatTheToolBefore)
{
    // A plain test has no fixture, so it resets the global state itself.
    ResetModule();
    InitStartupStage();
    TFakeHost host;
    TToolTable table{host};
    host.table = &table;

    table.Choose(*table.IndexOf(TToolId::Rectangle));
    // Starts a rectangle and leaves it open; this press accounts for the one redraw in the list.
    table.Current().MouseDown(mbLeft, {}, PixelOf(1), PixelOf(1));
    table.Choose(*table.IndexOf(TToolId::Selection));
    EXPECT_TRUE(table.Holds(TToolId::Selection));
    table.Choose(*table.IndexOf(TToolId::Rectangle));
    // The release reaches the rectangle again, but its drag ended when the selection was chosen,
    // so no fill may follow.
    table.Current().MouseUp(mbLeft, {}, PixelOf(2), PixelOf(2));
    EXPECT_EQ(host.calls, QStringList{"redraw"}) << "the rectangle's drag ended when another tool was chosen";

    table.BeginPaste(ChipsFourAndFive());
    EXPECT_TRUE(table.Pasting());
    // The rectangle is still the chosen tool, but while the paste is shown the table does not say
    // it holds it.
    EXPECT_FALSE(table.Holds(TToolId::Rectangle));
    EXPECT_EQ(&table.Current(), &table.Paste());
    table.Choose(*table.IndexOf(TToolId::Pen));
    EXPECT_FALSE(table.Pasting());
    EXPECT_TRUE(table.Holds(TToolId::Pen));
    // Ending the paste must also let go of its block, or the chips 4 and 5 would linger in the
    // preview tool.
    EXPECT_TRUE(table.Paste().Block().Empty());
}

// ランダム with a block stamp: the line and the pen put one of the block's chips at each cell, the
// pen each cell once a stroke, and never the block around it.
TEST(RandomStampTest, LineAndPenPutOneChipOfTheBlockAtEachCell)
{
    ResetModule();
    InitStartupStage();
    TFakeHost host;
    TToolTable table{host};
    host.table = &table;
    TakeStampFromSheet({0, 0, 2, 1}); // chips 0 and 1
    StampRandom = true;
    // A fixed seed makes the draws, and so the check that both chips turn up, the same on every
    // run.
    SeedStampRandom(1);

    table.Choose(*table.IndexOf(TToolId::Line));
    table.Current().MouseDown(mbLeft, {}, PixelOf(1), PixelOf(1));
    table.Current().MouseUp(mbLeft, {}, PixelOf(20), PixelOf(1));
    // Stops here on a mismatch, because the next line reads the second call by index. The two
    // calls are the redraw of the press and the line itself.
    ASSERT_EQ(host.calls.size(), 2);
    EXPECT_TRUE(host.calls[1].startsWith(QStringLiteral("直線: back 1,1 65535>")));
    std::set<uint16_t> chips;
    for (int32_t column = 1; column <= 20; ++column)
        chips.insert(MapBack[column][1]);
    // Both chips must appear among the 20 cells. Putting one fixed chip everywhere would leave a
    // set of one.
    EXPECT_EQ(chips, (std::set<uint16_t>{0, 1}));
    // A whole block put at column 20 would reach column 21.
    EXPECT_EQ(MapBack[21][1], ChipNone);

    // Drops the line's calls, so that the count below is the pen's alone.
    host.calls.clear();
    table.Choose(*table.IndexOf(TToolId::Pen));
    TTool& pen = table.Current();
    pen.MouseDown(mbLeft, {}, PixelOf(5), PixelOf(5));
    // After the press at column 5 only the first 6 and the 7 are new cells. The repeated 6 and the
    // return to 6 must paint nothing, which makes three calls in all.
    for (const int32_t column : {6, 6, 7, 6}) {
        MovePointerTo(PixelOf(column), PixelOf(5));
        pen.MouseMove({.Left = true}, PixelOf(column), PixelOf(5));
    }
    pen.MouseUp(mbLeft, {}, PixelOf(6), PixelOf(5));
    EXPECT_EQ(host.calls.size(), 3) << host.calls.join(QStringLiteral(" | ")).toStdString();
    for (const int32_t column : {5, 6, 7})
        EXPECT_LE(MapBack[column][5], 1);
    // Column 8 would be filled by a whole block put at column 7. The next line looks at row 6,
    // below the stroke.
    EXPECT_EQ(MapBack[8][5], ChipNone);
    EXPECT_EQ(MapBack[5][6], ChipNone);
    StampRandom = false;
}

// ランダム over a stage of 131,072 cells through each tool that draws at random, with a block of
// chips 5, 5, 9 and 12: every cell the tool covers holds one of the block's chips, each within 3 %
// of its share of the block (a half, a quarter, a quarter), as a fixed seed draws them.
struct TRandomCase {
    const char* name;
    TToolId tool;
    // Gets the tool already chosen and makes every press, move and release itself.
    std::function<void(TTool&)> draw; // over the whole stage
    bool wholeStage; // else the ellipse inscribed in it, at least 100,000 cells
};

void PrintTo(const TRandomCase& c, std::ostream* out) { *out << c.name; }

constexpr int32_t RandomColumns = 512, RandomRows = 256;

// A left press at one cell and the release at another, without a move between.
void DragAcross(TTool& tool, TCell from, TCell to)
{
    // The far end is taken from the release, so the tools driven this way need no move before it.
    tool.MouseDown(mbLeft, {}, PixelOf(from.column), PixelOf(from.row));
    tool.MouseUp(mbLeft, {}, PixelOf(to.column), PixelOf(to.row));
}

class RandomSharesTest : public ::testing::TestWithParam<TRandomCase> {
protected:
    void SetUp() override
    {
        ResetModule();
        InitStartupStage();
        // The size is given in pixels, hence the factor CellSize.
        ResizeStage(RandomColumns * CellSize, RandomRows * CellSize);
        // Starts from empty cells, so whatever is not ChipNone afterwards was put there by the
        // tool.
        MapBack.Fill(ChipNone);
        ClearSelection();
        host.table = &table;
        PenStamp.width = 2;
        PenStamp.height = 2;
        // Chip 5 stands twice among four values, which is what gives it half of the cells.
        PenStamp.values = {5, 5, 9, 12};
        StampRandom = true;
        SeedStampRandom(38);
    }
    void TearDown() override
    {
        // The random stamp and the enlarged stage are global, and tests that run later must not
        // inherit them.
        StampRandom = false;
        ResetModule();
    }

    TFakeHost host;
    TToolTable table{host};
};

TEST_P(RandomSharesTest, EachChipOfTheBlockComesAsOftenAsItsShare)
{
    const TRandomCase& c = GetParam();
    table.Choose(*table.IndexOf(c.tool));
    c.draw(table.Current());

    // Counts the cells by the chip they hold, leaving out the empty ones.
    std::map<uint16_t, int64_t> drawn;
    for (int32_t column = 0; column < RandomColumns; ++column)
        for (int32_t row = 0; row < RandomRows; ++row)
            if (MapBack[column][row] != ChipNone)
                ++drawn[MapBack[column][row]];
    int64_t covered = 0;
    for (const auto& [chip, count] : drawn) {
        // A foreign chip is reported but still counted as covered, so the checks further down go
        // on.
        EXPECT_TRUE(chip == 5 || chip == 9 || chip == 12) << "chip " << chip << " is not the block's";
        covered += count;
    }
    if (c.wholeStage) {
        EXPECT_EQ(covered, int64_t(RandomColumns) * RandomRows);
    } else {
        // An ellipse takes up about π/4 of its box: 0.785 x 131,072 is roughly 102,900 cells, a
        // little above this limit.
        EXPECT_GE(covered, 100000);
    }
    // Each count is divided by its expected count, so 1.0 is exact. For a quarter of 131,072
    // cells, 32,768, independent draws scatter by about 157 cells or 0.5 %, far inside the 3 %. A
    // chip that was never drawn counts as 0 and fails.
    for (const auto& [chip, share] : {std::pair{uint16_t(5), 0.5}, {uint16_t(9), 0.25}, {uint16_t(12), 0.25}})
        EXPECT_NEAR(double(drawn[chip]) / (double(covered) * share), 1.0, 0.03) << "chip " << chip;
}

const TRandomCase RandomCases[] = {
    {"PenDrag", TToolId::Pen,
        [](TTool& pen) {
            // Along each row in turn, every other row back, so that each move reaches the next cell.
            pen.MouseDown(mbLeft, {}, PixelOf(0), PixelOf(0));
            for (int32_t row = 0; row < RandomRows; ++row)
                for (int32_t i = 0; i < RandomColumns; ++i) {
                    // Row 0 runs from 0 to 511 and row 1 from 511 back to 0, so the step to the
                    // next row goes straight down. A jump back to column 0 would not land on a
                    // neighbouring cell.
                    const int32_t column = row % 2 == 0 ? i : RandomColumns - 1 - i;
                    MovePointerTo(PixelOf(column), PixelOf(row));
                    pen.MouseMove({.Left = true}, PixelOf(column), PixelOf(row));
                }
            // The last row, 255, is odd and so ends at column 0, where the button is released.
            pen.MouseUp(mbLeft, {}, PixelOf(0), PixelOf(RandomRows - 1));
        },
        true},
    {"LineAlongEachRow", TToolId::Line,
        [](TTool& line) {
            // Each row is a line of its own with its own press and release, giving 256 separate
            // steps.
            for (int32_t row = 0; row < RandomRows; ++row)
                DragAcross(line, {0, row}, {RandomColumns - 1, row});
        },
        true},
    {"Ellipse", TToolId::Ellipse,
        [](TTool& ellipse) {
            DragAcross(ellipse, {0, 0}, {RandomColumns - 1, RandomRows - 1});
        },
        false},
    {"Rectangle", TToolId::Rectangle,
        [](TTool& rectangle) {
            DragAcross(rectangle, {0, 0}, {RandomColumns - 1, RandomRows - 1});
        },
        true},
    {"Bucket", TToolId::Fill, [](TTool& bucket) { bucket.MouseDown(mbLeft, {}, PixelOf(3), PixelOf(3)); }, true},
};

INSTANTIATE_TEST_SUITE_P(Tools, RandomSharesTest, ::testing::ValuesIn(RandomCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

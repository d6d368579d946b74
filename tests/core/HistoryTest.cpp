// The stage's history without a window: what a step holds, the byte limit and the lower one where
// memory is short, loads that are taken aside, the cells a save empties, the steps' names, the
// saved point and what the history tells its listener.
#include "files/DataFile.h"
#include "platform/AvailableMemory.h"
#include "stage/EditingState.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/StageEdit.h"
#include "stage/StageLayers.h"
#include "support/Stages.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModule();
        InitStartupStage();
        FillDistinct(100);
    }
    void TearDown() override
    {
        AvailableMemoryHook = nullptr;
        StageHistory().SetByteLimit(TStageHistory::DefaultByteLimit);
        ResetModule();
    }

    // One finished stroke that paints the cells (column, row) with chip.
    static void Paint(std::initializer_list<TCell> cells, uint16_t chip, const QString& name = {})
    {
        CurMapChip = chip;
        for (const TCell& cell : cells)
            if (const auto change = PaintCell(TLayerId::Back, cell))
                StageHistory().RecordStrokeCell(*change, name);
        StageHistory().EndStroke();
    }
    static void InsertColumn()
    {
        TStageLayers replaced;
        ASSERT_TRUE(InsertScreenColumnLeft(&replaced));
        StageHistory().RecordStage(std::move(replaced));
    }

    TStageHistory& history = StageHistory();
};

} // namespace

TEST_F(History, AStrokeHoldsSixteenBytesACellAndAConstant)
{
    std::initializer_list<TCell> one{{0, 0}};
    Paint(one, 1);
    const size_t constant = history.Bytes() - sizeof(TCellChange);

    history.Clear();
    CurMapChip = 2;
    for (int i = 0; i < 200; ++i)
        history.RecordStrokeCell(*PaintCell(TLayerId::Back, {i % 32, i / 32}));
    history.EndStroke();
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Bytes(), 200 * 16 + constant);
    EXPECT_LE(constant, 128u);
    EXPECT_EQ(history.Bytes(), history.CountBytes());
}

TEST_F(History, TheLimitDropsTheOldestStepsAndKeepsTheRestUsable)
{
    Paint({{0, 0}}, 1);
    const size_t step = history.Bytes();
    // 16 steps fit; the 17th brings the history down to 15 steps, a sixteenth below the limit.
    history.SetByteLimit(16 * step);
    for (uint16_t chip = 2; chip <= 17; ++chip) {
        Paint({{chip, 0}}, chip);
        EXPECT_LE(history.Bytes(), 16 * step);
    }
    EXPECT_EQ(history.Count(), 15); // chips 3 to 17
    EXPECT_EQ(history.Bytes(), history.CountBytes());

    while (history.CanUndo())
        history.Undo();
    EXPECT_EQ(MapBack[0][0], 1); // the dropped steps stay done
    EXPECT_EQ(MapBack[2][0], 2);
    EXPECT_EQ(MapBack[3][0], 3000);
    EXPECT_EQ(MapBack[17][0], 17000);
    while (history.CanRedo())
        history.Redo();
    EXPECT_EQ(MapBack[17][0], 17);
}

TEST_F(History, TheSavedPointMovesWithTheKeptStepsAndIsLostWithTheDropped)
{
    Paint({{0, 0}}, 1);
    const size_t step = history.Bytes();
    history.SetByteLimit(2 * step); // two steps fit; a third leaves one
    Paint({{1, 0}}, 2);
    history.MarkSaved();
    Paint({{2, 0}}, 3); // the saved point is where the one step left begins
    EXPECT_EQ(history.Count(), 1);
    EXPECT_TRUE(history.Changed());
    history.Undo();
    EXPECT_FALSE(history.Changed());
    history.Redo();
    Paint({{3, 0}}, 4);
    history.Undo();
    history.Undo();
    EXPECT_FALSE(history.Changed());
    history.Redo();
    history.Redo();
    Paint({{4, 0}}, 5); // the saved point goes with the steps before the last
    EXPECT_EQ(history.Count(), 1);
    history.Undo();
    EXPECT_TRUE(history.Changed());
    EXPECT_EQ(MapBack[3][0], 4);
}

TEST_F(History, LimitsAfterAnUndoThatGrewAStepDropEverythingRedoDependsOn)
{
    // The insertion holds the narrow stage while done, the wide one once undone.
    InsertColumn();
    const size_t done = history.Bytes();
    history.SetByteLimit(done + 100);
    EXPECT_EQ(history.Undo(), TStepKind::Stage);
    EXPECT_EQ(history.Count(), 0); // the undone step no longer fits
    EXPECT_FALSE(history.Changed()); // and the stage is the start-up one again
    EXPECT_EQ(StageWidth, 512);
}

TEST_F(History, AStepLargerThanTheLimitEmptiesTheHistoryNotTheOperation)
{
    Paint({{0, 0}}, 1);
    history.SetByteLimit(1000);
    InsertColumn();
    EXPECT_EQ(StageWidth, 768);
    EXPECT_EQ(MapBack[16][0], 1);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Bytes(), 0u);
    EXPECT_TRUE(history.Changed());
    EXPECT_EQ(history.Undo(), TStepKind::None);
}

TEST_F(History, WhereMemoryIsShortTheOldestStepsGoSoThatTheReserveStaysFree)
{
    // The history may hold what it holds plus what is available, less the stage's size and the
    // headroom: with a figure that does not shrink as steps are pushed, the reserve decides.
    int64_t available = int64_t(1) << 40;
    AvailableMemoryHook = [&] { return std::optional<int64_t>(available); };
    const auto reserve = [](int32_t width) {
        return StageLayerBytes(width, StageHeight) + int64_t(TStageHistory::MemoryHeadroom);
    };
    for (uint16_t chip = 1; chip <= 3; ++chip)
        Paint({{chip, 0}}, chip);
    const size_t step = history.Bytes() / 3;

    // One byte short: the oldest step goes, and with it a sixteenth.
    available = reserve(StageWidth) - 1;
    Paint({{4, 0}}, 4);
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(history.CurrentLimit(), 4 * step - 1);
    EXPECT_EQ(history.Bytes(), history.CountBytes());

    // Room for the newest step alone, though not for a sixteenth below it: it stays.
    available = reserve(StageWidth + ScreenWidth) - int64_t(history.Bytes());
    InsertColumn();
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Bytes(), history.CurrentLimit());
    history.Undo();
    EXPECT_EQ(StageWidth, 512);
    EXPECT_EQ(MapBack[4][0], 4);
    available = int64_t(1) << 40;
    history.Redo();

    // No room even for the newest: the history forgets, the stage stays as the operation left it.
    available = 0;
    Paint({{5, 0}}, 5);
    EXPECT_EQ(MapBack[5][0], 5);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Bytes(), 0u);
    EXPECT_TRUE(history.Changed());
}

TEST_F(History, MemoryIsReadOnceForEachStepNotForEachCell)
{
    int reads = 0;
    AvailableMemoryHook = [&] {
        ++reads;
        return std::optional<int64_t>(int64_t(1) << 40);
    };
    CurMapChip = 50000; // in no cell yet
    for (int i = 0; i < 300; ++i)
        history.RecordStrokeCell(*PaintCell(TLayerId::Back, {i % 32, i / 32 % 28}));
    history.EndStroke();
    EXPECT_EQ(reads, 1); // at the stroke's first cell
    history.RecordCells({*PaintCell(TLayerId::Fore, {0, 0})});
    EXPECT_EQ(reads, 2);
    InsertColumn(); // the insertion's own check of the layers' size reads it too
    EXPECT_EQ(reads, 4);
    history.Undo(); // the exchange moved the stage's bytes into the step
    history.Redo();
    EXPECT_EQ(reads, 6);
    EXPECT_EQ(history.Count(), 3);
}

TEST_F(History, WholeStageStepsExchangeRatherThanCopy)
{
    const TStageLayers before = TStageLayers::OfStage();
    InsertColumn();
    const TStageLayers after = TStageLayers::OfStage();
    const uint16_t* wideCells = &MapBack[0][0];
    EXPECT_EQ(history.Bytes(), history.CountBytes());
    EXPECT_GE(history.Bytes(), before.CellBytes());

    history.Undo();
    EXPECT_EQ(TStageLayers::OfStage(), before);
    EXPECT_GE(history.Bytes(), after.CellBytes()); // now the step holds the wide stage
    EXPECT_EQ(history.Bytes(), history.CountBytes());
    history.Redo();
    EXPECT_EQ(TStageLayers::OfStage(), after);
    EXPECT_EQ(&MapBack[0][0], wideCells); // the same cells, not a copy
}

TEST_F(History, ALoadIsTakenAsideAndPutBackWhenItFails)
{
    const TStageLayers before = TStageLayers::OfStage();
    EXPECT_FALSE(history.RecordLoad([] { return false; }));
    EXPECT_EQ(TStageLayers::OfStage(), before);
    EXPECT_THROW(history.RecordLoad([]() -> bool { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(TStageLayers::OfStage(), before);
    EXPECT_EQ(history.Count(), 0);

    // A load that does not read the stage it replaces: it is the step's record.
    EXPECT_TRUE(history.RecordLoad([] {
        EXPECT_EQ(StageWidth, 0);
        ResizeStage(256, 224);
        MapBack.Fill(7);
        return true;
    }));
    EXPECT_EQ(history.Count(), 1);
    history.Undo();
    EXPECT_EQ(TStageLayers::OfStage(), before);
}

TEST_F(History, TheCellsASaveEmptiesAreExactlyWhatTheSaveChanges)
{
    const TStageLayers before = TStageLayers::OfStage();
    const TCellChanges changes = CellsASaveEmpties(448);
    TMemoryStream stream;
    ASSERT_TRUE(SaveStageData(stream, 448));
    ASSERT_NE(TStageLayers::OfStage(), before);
    // Every change names a cell that holds its after value now; putting back the befores gives
    // the stage as it was, so no other cell changed.
    for (const TCellChange& change : changes)
        EXPECT_EQ(ReadLayerCell(change.layer, change.cell), change.after);
    for (const TCellChange& change : changes)
        WriteLayerCell(change.layer, change.cell, change.before);
    EXPECT_EQ(TStageLayers::OfStage(), before);
    EXPECT_TRUE(CellsASaveEmpties(0xFFFF).size() < changes.size());
}

TEST_F(History, UndoAndRedoNamesFollowThePosition)
{
    CurMapChip = 1;
    history.RecordCells({*PaintCell(TLayerId::Back, {0, 0})}, QStringLiteral("swap"));
    history.RecordStrokeCell(*PaintCell(TLayerId::Back, {1, 0}), QStringLiteral("pen"));
    history.RecordStrokeCell(*PaintCell(TLayerId::Back, {2, 0}), QStringLiteral("other")); // joins the stroke
    history.EndStroke();
    TStageLayers replaced;
    ASSERT_TRUE(InsertScreenColumnLeft(&replaced));
    history.RecordStage(std::move(replaced), QStringLiteral("insert"));
    ASSERT_TRUE(history.RecordLoad(
        [] {
            ResizeStage(256, 224);
            return true;
        },
        QStringLiteral("load")));

    const QString names[] = {"swap", "pen", "insert", "load"};
    ASSERT_EQ(history.Count(), 4);
    for (int index = 4;; --index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(history.UndoName(), index > 0 ? names[index - 1] : QString());
        EXPECT_EQ(history.RedoName(), index < 4 ? names[index] : QString());
        if (index == 0)
            break;
        history.Undo();
    }
    history.Redo();
    EXPECT_EQ(history.UndoName(), "swap");

    // A step dropped for the limit takes its name along.
    history.Clear();
    for (uint16_t chip = 1; chip <= 3; ++chip)
        Paint({{chip, 0}}, chip, QString::number(chip));
    history.SetByteLimit(history.Bytes() * 2 / 3); // the two oldest go
    ASSERT_EQ(history.Count(), 1);
    history.Undo();
    EXPECT_EQ(history.UndoName(), QString());
    EXPECT_EQ(history.RedoName(), "3");
}

TEST_F(History, ListenersHearOnceOfEveryCallThatChangedTheHistoryAndOfNoOther)
{
    // Each case starts from one done step of its own and a saved point before it.
    const auto cell = [](int32_t column) {
        CurMapChip = 7;
        return *PaintCell(TLayerId::Back, {column, 1});
    };
    const auto nothing = [] {};
    const auto openStroke = [&] { history.RecordStrokeCell(cell(5)); };
    const auto undo = [&] { history.Undo(); };
    const auto redo = [&] { history.Redo(); };
    const auto saved = [&] { history.MarkSaved(); };
    const auto unsaved = [&] { history.MarkUnsaved(); };
    const auto clear = [&] { history.Clear(); };
    const auto forget = [&] { history.Forget(); };
    const auto load = [&](std::function<bool()> what) { return [&, what] { history.RecordLoad(what); }; };
    struct Case {
        const char* what;
        std::function<void()> prepare, act;
        int heard;
    };
    const Case cases[] = {
        {"cells", nothing, [&] { history.RecordCells({cell(5)}); }, 1},
        {"no cells", nothing, [&] { history.RecordCells({}); }, 0},
        {"a stroke's first cell", nothing, openStroke, 1},
        {"a stroke's next cell", openStroke, [&] { history.RecordStrokeCell(cell(6)); }, 1},
        {"the end of a stroke", openStroke, [&] { history.EndStroke(); }, 1},
        {"an end without a stroke", nothing, [&] { history.EndStroke(); }, 0},
        {"a cell of a stroke that lost its step",
            [&] {
                history.SetByteLimit(1);
                openStroke();
                history.SetByteLimit(TStageHistory::DefaultByteLimit);
            },
            [&] { history.RecordStrokeCell(cell(6)); }, 0},
        {"a whole-stage step", nothing, [&] { InsertColumn(); }, 1},
        {"a load", nothing, load([] {
             ResizeStage(256, 224);
             return true;
         }),
            1},
        {"a refused load", nothing, load([] { return false; }), 0},
        {"a load that throws after the stroke closed", openStroke,
            [&] {
                EXPECT_THROW(
                    history.RecordLoad([]() -> bool { throw std::runtime_error("unreadable"); }), std::runtime_error);
            },
            1},
        {"an undo", nothing, undo, 1},
        {"an undo that closes the stroke", openStroke, undo, 1},
        {"nothing to undo", undo, undo, 0},
        {"a redo", undo, redo, 1},
        {"nothing to redo", nothing, redo, 0},
        {"saved", nothing, saved, 1},
        {"saved again", saved, saved, 0},
        {"unsaved", nothing, unsaved, 1},
        {"unsaved again", unsaved, unsaved, 0},
        {"cleared", nothing, clear, 1},
        {"cleared again", clear, clear, 0},
        {"forgotten", nothing, forget, 1},
        {"forgotten again", forget, forget, 0},
        {"a limit that drops the step", nothing, [&] { history.SetByteLimit(1); }, 1},
        {"a limit that drops nothing", nothing, [&] { history.SetByteLimit(history.Bytes()); }, 0},
        {"a step that drops the oldest", [&] { history.SetByteLimit(history.Bytes() + 1); },
            [&] { history.RecordCells({cell(5)}); }, 1},
    };
    // What the listener reads must already be the state the call leaves.
    const auto state = [&] {
        return std::tuple(history.Count(), history.Index(), history.Changed(), history.Bytes(),
            history.UndoName().toStdString(), history.RedoName().toStdString());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        history.EndStroke(); // a stroke the case before left open, or lost
        ResetModule();
        InitStartupStage();
        FillDistinct(100);
        history.SetByteLimit(TStageHistory::DefaultByteLimit);
        Paint({{0, 0}}, 1, QStringLiteral("first"));
        c.prepare();
        int heard = 0;
        decltype(state()) seen;
        const int listener = history.Listen([&] {
            ++heard;
            seen = state();
        });
        c.act();
        history.StopListening(listener);
        EXPECT_EQ(heard, c.heard);
        if (heard > 0) {
            EXPECT_EQ(seen, state());
        }
    }
}

TEST_F(History, ListenersHearInTheOrderTheyBeganAndAStoppedOneNoMore)
{
    std::vector<int> heard;
    int second = 0;
    const int first = history.Listen([&] { heard.push_back(1); });
    second = history.Listen([&] {
        heard.push_back(2);
        history.StopListening(second); // while the others are still to hear
    });
    const int third = history.Listen([&] { heard.push_back(3); });
    CurMapChip = 7;
    history.RecordCells({*PaintCell(TLayerId::Back, {5, 1})});
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));

    heard.clear();
    history.MarkUnsaved();
    EXPECT_EQ(heard, (std::vector<int>{1, 3}));

    // One that throws: the others hear all the same, then its exception leaves the call.
    heard.clear();
    history.StopListening(first);
    const int throwing = history.Listen([&] {
        heard.push_back(4);
        throw std::runtime_error("listener");
    });
    const int last = history.Listen([&] { heard.push_back(5); });
    EXPECT_THROW(history.Undo(), std::runtime_error);
    EXPECT_EQ(heard, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(history.Index(), 0);
    for (const int listener : {third, throwing, last})
        history.StopListening(listener);

    heard.clear();
    history.Redo();
    EXPECT_TRUE(heard.empty());
}

TEST_F(History, AfterMarkUnsavedNoUndoOrRedoReachesTheSavedPointUntilTheNextSave)
{
    Paint({{0, 0}}, 1);
    history.MarkSaved();
    history.MarkUnsaved();
    EXPECT_TRUE(history.Changed());
    Paint({{1, 0}}, 2);
    // Through the old saved point and both ends; the steps stay usable.
    for (const bool undo : {true, true, false, false}) {
        EXPECT_NE(undo ? history.Undo() : history.Redo(), TStepKind::None);
        EXPECT_TRUE(history.Changed()) << "at " << history.Index();
    }
    EXPECT_EQ(MapBack[1][0], 2);

    history.Undo();
    history.MarkSaved();
    EXPECT_FALSE(history.Changed());
    history.Redo();
    EXPECT_TRUE(history.Changed());
    history.Undo();
    EXPECT_FALSE(history.Changed());
}

// The stage's history without a window: what a step holds, the byte limit and the lower one where
// memory is short, loads that are taken aside, and the cells a save empties.
#include "files/DataFile.h"
#include "platform/AvailableMemory.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/StageEdit.h"
#include "stage/StageLayers.h"
#include "support/Stages.h"

#include <gtest/gtest.h>
#include <stdexcept>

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
    static void Paint(std::initializer_list<TCell> cells, uint16_t chip)
    {
        CurMapChip = chip;
        for (const TCell& cell : cells)
            if (const auto change = PaintCell(LayerBack, cell))
                StageHistory().RecordStrokeCell(*change);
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
        history.RecordStrokeCell(*PaintCell(LayerBack, {i % 32, i / 32}));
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

    // One byte short: the oldest step goes, and with it a sixteenth for the rebuild.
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
        history.RecordStrokeCell(*PaintCell(LayerBack, {i % 32, i / 32 % 28}));
    history.EndStroke();
    EXPECT_EQ(reads, 1); // at the stroke's first cell
    history.RecordCells({*PaintCell(LayerFore, {0, 0})});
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

// The stage's history without a window: what a step holds, the byte limit, loads that are taken
// aside, and the cells a save empties.
#include "files/DataFile.h"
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

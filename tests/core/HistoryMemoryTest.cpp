// Running out of memory while the history records a step: every allocation of the recording
// fails in turn, and each time the stage stays as the operation left it and the history is empty
// and changed, never half a step.
#include "stage/EditingState.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/StageEdit.h"
#include "stage/StageLayers.h"
#include "support/NewCanFail.h"
#include "support/Stages.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>

namespace {
// Allocations of operator new left before one fails; negative: none fails. The one that fails
// sets `failed`, and the ones after it succeed again.
int allocationsLeft = -1;
bool failed = false;
} // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size)
{
    if (allocationsLeft == 0) {
        allocationsLeft = -1;
        failed = true;
        throw std::bad_alloc();
    }
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace {

// Runs `record` with its k-th allocation failing, k = 0, 1, … until it records without a
// failure. Before each run, `operation` changes the stage on a history of one step.
void FailEachAllocationOf(const std::function<void()>& operation, const std::function<void()>& record)
{
    TStageHistory& history = StageHistory();
    for (int k = 0; k < 1000; ++k) {
        SCOPED_TRACE(k);
        ResetModule();
        InitStartupStage();
        history.SetByteLimit(TStageHistory::DefaultByteLimit);
        FillDistinct(100);
        CurMapChip = 1;
        history.RecordCells({*PaintCell(TLayerId::Back, {0, 0})});
        ASSERT_EQ(history.Count(), 1);
        const TStageLayers before = TStageLayers::OfStage();
        operation();
        const TStageLayers after = TStageLayers::OfStage();

        failed = false;
        allocationsLeft = k;
        record();
        allocationsLeft = -1;

        // Either the whole step is recorded (a failure that only kept a record from shrinking
        // costs nothing) or the history is empty; never part of a step.
        EXPECT_EQ(TStageLayers::OfStage(), after);
        EXPECT_EQ(history.Bytes(), history.CountBytes());
        EXPECT_TRUE(history.Changed());
        if (history.Count() > 0) {
            history.Undo();
            EXPECT_EQ(TStageLayers::OfStage(), before);
        }
        if (!failed)
            return;
    }
    FAIL() << "the recording never went through";
}

} // namespace

TEST(HistoryMemory, RecordingACutOrPasteLeavesTheOperationAndForgetsTheRest)
{
    SKIP_UNLESS_NEW_CAN_FAIL();
    TCellChanges changes;
    FailEachAllocationOf(
        [&] {
            changes = {*PaintCell(TLayerId::Back, {1, 1}), *PaintCell(TLayerId::Back, {2, 1})};
        },
        [&] { StageHistory().RecordCells(std::move(changes)); });
    ResetModule();
}

TEST(HistoryMemory, RecordingAStrokeLeavesItsCellsAndForgetsTheRest)
{
    SKIP_UNLESS_NEW_CAN_FAIL();
    // The first cell opens the stroke; the later ones grow it.
    TCellChanges changes;
    FailEachAllocationOf(
        [&] {
            CurMapChip = 2;
            changes.clear();
            for (int i = 1; i < 20; ++i)
                changes.push_back(*PaintCell(TLayerId::Back, {i, 3}));
        },
        [&] {
            for (const TCellChange& change : changes)
                StageHistory().RecordStrokeCell(change);
            StageHistory().EndStroke();
        });
    ResetModule();
}

TEST(HistoryMemory, RecordingAWholeStageStepKeepsTheNewStage)
{
    SKIP_UNLESS_NEW_CAN_FAIL();
    TStageLayers replaced;
    FailEachAllocationOf([&] { ASSERT_TRUE(InsertScreenRowAbove(&replaced)); },
        [&] { StageHistory().RecordStage(std::move(replaced)); });
    ResetModule();
}

TEST(HistoryMemory, DroppingTheOldestStepsAtTheLimitNeverLeavesHalfAHistory)
{
    SKIP_UNLESS_NEW_CAN_FAIL();
    TCellChanges changes;
    FailEachAllocationOf(
        [&] {
            // Full: the next step drops the oldest.
            StageHistory().SetByteLimit(StageHistory().Bytes() + StageHistory().Bytes() / 2);
            changes = {*PaintCell(TLayerId::Back, {5, 5})};
        },
        [&] { StageHistory().RecordCells(std::move(changes)); });
    StageHistory().SetByteLimit(TStageHistory::DefaultByteLimit);
    ResetModule();
}

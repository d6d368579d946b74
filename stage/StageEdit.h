#pragma once
// Changing the size of the stage, and inserting or removing a row or column of screens.
// Every operation is all or nothing: the three new layers are built beside the old ones and
// swapped in only once all of them exist, so running out of memory (std::bad_alloc) leaves the
// size, the layers and the editor state exactly as they were. Layers that need more memory than
// the system has available are refused the same way before anything is allocated.
#include "stage/StageLayers.h"

#include <cstdint>
#include <optional>

struct TStageSize {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const TStageSize&, const TStageSize&) = default;
};

// The size in pixels of a stage of the given number of screens across and down, never less than
// two screens each way. Nothing when a side in pixels leaves the 32-bit range or the stage would
// have more pixels than the editor holds (StageSizeInRange).
std::optional<TStageSize> StageSizeOfScreens(int32_t across, int32_t down);

// A change of the stage's size that keeps its cells, moved by whole cells: the new size in pixels,
// how far every cell moves, and whether the view and the mouse position go back to 0.
struct TStageChange {
    int32_t width = 0, height = 0;
    int32_t shiftColumns = 0, shiftRows = 0;
    bool viewHome = false;
};

// The changes the operations below make, for work that builds the new stage off the window's
// thread; nothing where the operation would change nothing.
TStageChange StageResize(int32_t width, int32_t height);
std::optional<TStageChange> ScreenRowAbove();
std::optional<TStageChange> ScreenColumnLeft();
std::optional<TStageChange> ScreenRowRemoved();
std::optional<TStageChange> ScreenColumnRemoved();

// The stage as the change leaves it, built beside the stage being edited, which it only reads.
// Throws std::bad_alloc (before anything is allocated when it cannot fit), or ECancelled.
TStageLayers BuildChangedStage(const TStageChange& change);
// Puts the built stage in place of the one being edited, which goes to `replaced` when asked for.
void PutChangedStage(const TStageChange& change, TStageLayers built, TStageLayers* replaced);

// Each operation that changes the stage can hand the stage it replaced (size and layers) to
// `replaced`, moved out rather than copied, so that the change can be taken back.

// Sets the stage to width x height pixels, keeping the cells at the top left and emptying the
// new ones, and moves the view and the mouse position back to 0.
void ChangeStageSize(int32_t width, int32_t height, TStageLayers* replaced = nullptr);

// Insert one row (column) of empty screens above (left of) the stage, moving every cell down
// (right) by a screen. False, changing nothing, when the stage cannot grow further in that
// direction: a side beyond the 32-bit range, or more pixels than the editor holds.
bool InsertScreenRowAbove(TStageLayers* replaced = nullptr);
bool InsertScreenColumnLeft(TStageLayers* replaced = nullptr);

// Remove the top row (left column) of screens, moving the remaining cells up (left). False,
// changing nothing, when less than one screen is left in that direction.
bool RemoveScreenRowTop(TStageLayers* replaced = nullptr);
bool RemoveScreenColumnLeft(TStageLayers* replaced = nullptr);

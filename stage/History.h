#pragma once
// The history of the stage's changes, for undo and redo.
//
// One step for each user action that changed the layers or the size: a pen stroke (the press
// and every cell its drag changed until the button is released), a swap, a cut, a paste, a size
// change, an insertion or removal of screens, a load, a save that emptied cells. Every operation
// changes the stage first and is recorded afterwards, so a step is recorded already done.
//
// The steps are a list, oldest first, with a position (how many of them are done) and the saved
// point (the position at which the stage is the one last saved or loaded, if one still is).
// Recording drops the steps after the position, which could have been done again. A step holds
// its name, for the menu, and only what it changed: the cells (position, value before and after,
// 16 bytes each); for a fill, the region of cells it changed (at most 3 bytes a cell, see
// stage/CellRegion); or, for a step that replaced the whole stage, the other stage, exchanged with
// the stage being edited on every undo and redo rather than copied.
//
// The history keeps at most ByteLimit() bytes of steps; a step that goes beyond drops the oldest,
// off the front of the list, until the history is a sixteenth below the limit: a full history
// then drops steps now and then, not at every step, and a stroke that goes on has room for its
// cells. A step too large on its own, or running out of memory while recording, empties the
// history; the stage stays as the operation left it and counts as changed.
//
// Where memory is short (a control group's limit, a small machine) the limit is lower: the
// history holds no more than it holds now plus what the program may still take (AvailableMemory),
// less a reserve of the stage's own size and MemoryHeadroom. The next change of size or insertion
// builds its layers beside the stage, and a save builds the file in memory, each about the
// stage's size again; the headroom is for the window (a redraw, a message box, a file dialog).
// Without the reserve the history would fill what a control group allows and the next operation
// would be refused, or the kernel would end the program. The figure is read once for each step,
// as it is recorded (for a stroke, at its first cell): a stroke's further cells are held to it.
#include "stage/CellRegion.h"
#include "stage/LayerCell.h"
#include "stage/StageLayers.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What an undo or a redo changed, for the redraw: nothing, some cells, or the whole stage with
// its size.
enum class TStepKind { None, Cells, Stage };

class TStageHistory {
public:
    static constexpr size_t DefaultByteLimit = size_t(256) << 20;
    static constexpr size_t MemoryHeadroom = size_t(16) << 20;

    TStageHistory();
    ~TStageHistory();
    TStageHistory(const TStageHistory&) = delete;
    TStageHistory& operator=(const TStageHistory&) = delete;

    // Every step is recorded with a name, which the menu shows for Undo and Redo.
    //
    // A finished step of changed cells (a swap, a cut, a paste, a save); nothing when empty.
    // Closes an open stroke first.
    void RecordCells(TCellChanges changes, QString name = {});
    // One cell that the pen changed: joins the open stroke, or opens one with this name.
    void RecordStrokeCell(const TCellChange& change, QString name = {});
    // Cells that the pen changed at once (a stamp put down): join the open stroke, or open one.
    void RecordStrokeCells(const TCellChanges& changes, QString name = {});
    // A finished fill; nothing when it changed no cell. Closes an open stroke first. `following`
    // are cells that changed after the fill, in the same step (the auto-tiling rules' chips).
    void RecordRegion(TRegionChange change, QString name = {}, TCellChanges following = {});
    // The pen's button is up: the open stroke becomes a finished step.
    void EndStroke();
    // A step that replaced the whole stage; `before` is the stage it replaced.
    void RecordStage(TStageLayers before, QString name = {});
    // Runs a load that replaces the whole stage without reading it. The stage is taken aside
    // (not copied) while it runs and becomes the step's record when the load answers true; on
    // false or an exception it is put back as it was.
    bool RecordLoad(const std::function<bool()>& load, QString name = {});

    // Takes back the last step, or does again the last step taken back. Only the layers and the
    // size change: after a whole-stage step whoever shows it keeps the view on the new stage
    // (KeepViewOnStage).
    TStepKind Undo();
    TStepKind Redo();
    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < steps_.size(); }
    // The name of the step that Undo() or Redo() would take; empty when there is none.
    QString UndoName() const;
    QString RedoName() const;
    // Steps held, and how many of them are done.
    int Count() const { return int(steps_.size()); }
    int Index() const { return int(index_); }

    // Unsaved work: the stage differs from the one last saved or loaded (start-up counts as
    // saved). Going back to that point by undo or redo makes it unchanged again.
    bool Changed() const { return saved_ != index_; }
    void MarkSaved();
    // The saved point can no longer be reached, though the steps stay: the stage counts as
    // changed until the next MarkSaved (the file was changed on disk and the user kept the stage).
    void MarkUnsaved();

    // Start-up: no steps, unchanged.
    void Clear();
    // The history can no longer take the stage back: no steps, changed.
    void Forget();

    // Listeners, each called after each public call that changed the steps (every cell a stroke
    // adds, and its end, count: whoever waits for the last change waits for the stroke's), the
    // position or the saved point; once however much the call changed, and never after a call
    // that changed nothing. They are called in the order they began to listen; one may read the
    // history but must not record. A listener that throws lets the others hear first.
    //
    // Listen returns the number that StopListening takes; a listener stopped while the others are
    // called is not called after. The history outlives every window: whoever listens stops.
    int Listen(std::function<void()> listener);
    void StopListening(int id);

    // The bytes the steps hold, and the most the history keeps.
    size_t Bytes() const { return bytes_; }
    size_t ByteLimit() const { return byteLimit_; }
    void SetByteLimit(size_t bytes);
    // The most the history keeps now: ByteLimit(), or less when memory was short at the last step.
    size_t CurrentLimit() const { return std::min(byteLimit_, memoryLimit_); }
    // The bytes counted afresh from every step (Bytes() keeps a running count).
    size_t CountBytes() const;

private:
    class TStep;
    class TCellStep;
    class TRegionStep;
    class TStageStep;
    class TCall;
    void Record(std::unique_ptr<TStep> step);
    TStepKind Move(bool undo);
    // No steps; the stage is at the saved point, or it cannot be reached.
    void Empty(bool saved);
    void KeepWithinLimit();
    void KeepWithinMemory();
    // Calls every listener; the first exception a listener threw leaves afterwards.
    void TellListeners();

    std::deque<std::unique_ptr<TStep>> steps_;
    // Steps done: the ones before it can be undone, the ones from it on redone.
    size_t index_ = 0;
    // The position at which the stage is the one last saved; none when no undo or redo reaches it.
    std::optional<size_t> saved_ = 0;
    size_t bytes_ = 0;
    size_t byteLimit_ = DefaultByteLimit;
    // What memory allowed the history when the last step was recorded; no bound before.
    size_t memoryLimit_ = SIZE_MAX;
    // The stroke whose button is still down: the last step, done, still growing.
    TCellStep* openStroke_ = nullptr;
    // The stroke whose button is still down lost its step (memory ran out, or it outgrew the
    // limit): its further cells are not recorded.
    bool strokeLost_ = false;
    // Counts the changes the listeners hear of, and the public calls under way (one may make
    // another: a load records its step), so that only the outermost tells of them.
    uint64_t revision_ = 0;
    int calls_ = 0;
    // In the order they began to listen; a listener stopped while they are being called is left
    // empty until the calls are over.
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int lastListener_ = 0;
    int telling_ = 0;
};

// The one history, beside the stage.
TStageHistory& StageHistory();

#include "stage/History.h"

#include "platform/AvailableMemory.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

class TStageHistory::TStep {
public:
    virtual ~TStep() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The bytes the step holds, its own included; a whole-stage step's count changes with every
    // undo and redo, as it holds the stage before or the stage after.
    virtual size_t Bytes() const = 0;
    virtual TStepKind Kind() const = 0;
};

class TStageHistory::TCellStep : public TStep {
public:
    explicit TCellStep(TCellChanges changes) : Changes(std::move(changes)) { }
    // Backwards, so that a cell changed twice gets its first value back.
    void Undo() override
    {
        for (auto change = Changes.rbegin(); change != Changes.rend(); ++change)
            WriteLayerCell(change->layer, change->cell, change->before);
    }
    void Redo() override
    {
        for (const TCellChange& change : Changes)
            WriteLayerCell(change.layer, change.cell, change.after);
    }
    size_t Bytes() const override { return sizeof(*this) + Changes.capacity() * sizeof(TCellChange); }
    TStepKind Kind() const override { return TStepKind::Cells; }
    // Gives back what the record's growth left unused; a record that cannot move keeps it.
    void Trim() noexcept
    {
        try {
            Changes.shrink_to_fit();
        } catch (const std::bad_alloc&) {
        }
    }

    TCellChanges Changes;
};

class TStageHistory::TStageStep : public TStep {
public:
    explicit TStageStep(TStageLayers other) : other_(std::move(other)) { }
    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }
    size_t Bytes() const override { return sizeof(*this) + other_.CellBytes(); }
    TStepKind Kind() const override { return TStepKind::Stage; }

private:
    void Exchange()
    {
        other_.SwapWithStage();
        // The view may stand one screen before the stage and up to its last screen; beyond
        // that it goes home, as after a size change.
        const bool fits = ViewPosX >= -1 && ViewPosX <= StageWidth / ScreenWidth - 1 && ViewPosY >= -1 &&
            ViewPosY <= StageHeight / ScreenHeight - 1;
        if (!fits) {
            MousePosX = MousePosY = 0;
            ViewPosX = ViewPosY = 0;
        }
    }

    TStageLayers other_; // the stage before while the step is done, the stage after once undone
};

class TStageHistory::TCommand : public QUndoCommand {
public:
    TCommand(const bool& replaying, std::unique_ptr<TStep> step) : Step(std::move(step)), replaying_(replaying) { }
    void undo() override
    {
        if (!replaying_)
            Step->Undo();
    }
    void redo() override
    {
        if (!replaying_)
            Step->Redo();
    }

    std::unique_ptr<TStep> Step;

private:
    const bool& replaying_;
};

namespace {

// The bytes one step takes in the history: its record and its command.
template <typename Step> size_t Held(const Step& step, size_t command) { return step.Bytes() + command; }

// Runs the recording part of an operation. Running out of memory there leaves the stage as the
// operation left it and the history empty.
template <typename Record> void Guarded(TStageHistory& history, Record record)
{
    try {
        record();
    } catch (const std::bad_alloc&) {
        history.Forget();
    }
}

} // namespace

TStageHistory::TStageHistory() = default;
TStageHistory::~TStageHistory() { Clear(); }

TStageHistory::TStep& TStageHistory::StepAt(int index) const
{
    return *static_cast<const TCommand*>(stack_.command(index))->Step;
}

void TStageHistory::Push(std::unique_ptr<TStep> step)
{
    // Pushing drops the steps that could have been done again.
    size_t discarded = 0;
    for (int i = stack_.index(); i < stack_.count(); ++i)
        discarded += Held(StepAt(i), sizeof(TCommand));
    const size_t added = Held(*step, sizeof(TCommand));
    auto command = std::make_unique<TCommand>(replaying_, std::move(step));
    replaying_ = true; // the operation has changed the stage already
    try {
        stack_.push(command.get());
    } catch (...) {
        replaying_ = false;
        throw;
    }
    command.release();
    replaying_ = false;
    bytes_ = bytes_ - discarded + added;
    KeepWithinMemory();
    if (OnChange) OnChange();
}

void TStageHistory::RecordCells(TCellChanges changes, QString)
{
    EndStroke();
    if (changes.empty())
        return;
    Guarded(*this, [&] {
        auto step = std::make_unique<TCellStep>(std::move(changes));
        step->Trim();
        Push(std::move(step));
    });
}

void TStageHistory::RecordStrokeCell(const TCellChange& change, QString)
{
    if (strokeLost_)
        return;
    Guarded(*this, [&] {
        if (openStroke_) {
            const size_t before = openStroke_->Bytes();
            openStroke_->Changes.push_back(change);
            bytes_ = bytes_ - before + openStroke_->Bytes();
            KeepWithinLimit();
            return;
        }
        auto step = std::make_unique<TCellStep>(TCellChanges{change});
        TCellStep* stroke = step.get();
        Push(std::move(step));
        // Unless the limit let it go at once, the stroke is now the last step.
        if (stack_.index() > 0 && &StepAt(stack_.index() - 1) == stroke)
            openStroke_ = stroke;
    });
    // A stroke that the history could not keep (memory ran out, or it outgrew the limit)
    // records no more of its cells: the rest would be a step without its beginning.
    if (!openStroke_)
        strokeLost_ = true;
}

void TStageHistory::EndStroke()
{
    strokeLost_ = false;
    if (!openStroke_)
        return;
    const size_t before = openStroke_->Bytes();
    openStroke_->Trim();
    bytes_ = bytes_ - before + openStroke_->Bytes();
    openStroke_ = nullptr;
}

void TStageHistory::RecordStage(TStageLayers before, QString)
{
    EndStroke();
    Guarded(*this, [&] { Push(std::make_unique<TStageStep>(std::move(before))); });
}

bool TStageHistory::RecordLoad(const std::function<bool()>& load, QString)
{
    EndStroke();
    TStageLayers before;
    before.SwapWithStage();
    bool loaded = false;
    try {
        loaded = load();
    } catch (...) {
        before.SwapWithStage();
        throw;
    }
    if (!loaded) {
        before.SwapWithStage();
        return false;
    }
    RecordStage(std::move(before));
    return true;
}

TStepKind TStageHistory::Undo() { return Move(true); }
TStepKind TStageHistory::Redo() { return Move(false); }

TStepKind TStageHistory::Move(bool undo)
{
    EndStroke();
    if (undo ? !stack_.canUndo() : !stack_.canRedo())
        return TStepKind::None;
    TStep& step = StepAt(undo ? stack_.index() - 1 : stack_.index());
    const TStepKind kind = step.Kind();
    const size_t before = step.Bytes();
    if (undo)
        stack_.undo();
    else
        stack_.redo();
    bytes_ = bytes_ - before + step.Bytes();
    // The exchange moved bytes between the stage and the step: the reserve changed with it.
    Guarded(*this, [&] { KeepWithinMemory(); });
    if (OnChange) OnChange();
    return kind;
}

void TStageHistory::MarkSaved()
{
    EndStroke();
    stack_.setClean();
    if (OnChange) OnChange();
}

void TStageHistory::MarkUnsaved() { stack_.resetClean(); if (OnChange) OnChange(); }

void TStageHistory::Clear()
{
    openStroke_ = nullptr;
    stack_.clear();
    bytes_ = 0;
}

void TStageHistory::Forget()
{
    Clear();
    stack_.resetClean();
}

void TStageHistory::SetByteLimit(size_t bytes)
{
    byteLimit_ = bytes;
    Guarded(*this, [&] { KeepWithinLimit(); });
}

size_t TStageHistory::CountBytes() const
{
    size_t bytes = 0;
    for (int i = 0; i < stack_.count(); ++i)
        bytes += Held(StepAt(i), sizeof(TCommand));
    return bytes;
}

void TStageHistory::KeepWithinMemory()
{
    const std::optional<int64_t> available = AvailableMemory();
    if (!available) {
        memoryLimit_ = SIZE_MAX;
    } else {
        // What the steps hold is already taken; what is still available may be added to it.
        const int64_t reserve = StageLayerBytes(StageWidth, StageHeight) + int64_t(MemoryHeadroom);
        const int64_t room = int64_t(bytes_) + *available - reserve;
        memoryLimit_ = size_t(std::max<int64_t>(room, 0));
    }
    KeepWithinLimit();
}

void TStageHistory::KeepWithinLimit()
{
    const size_t limit = CurrentLimit();
    if (bytes_ <= limit)
        return;
    // The oldest steps go until the history is a sixteenth below the limit: dropping rebuilds
    // Qt's stack, which then happens once for every sixteenth of the limit taken by new steps,
    // not on every push. The newest step stays whenever it fits on its own.
    const size_t target = limit - limit / 16;
    int drop = 0;
    size_t remaining = bytes_;
    while (drop < stack_.count() && remaining > target && !(drop == stack_.count() - 1 && remaining <= limit))
        remaining -= Held(StepAt(drop++), sizeof(TCommand));
    if (drop > stack_.index()) {
        // Steps that are still to be done again would lose the steps before them: all go. The
        // stage stays saved when it was.
        const bool changed = Changed();
        Clear();
        if (changed)
            stack_.resetClean();
        return;
    }
    Rebuild(drop, remaining);
}

void TStageHistory::Rebuild(int drop, size_t remaining)
{
    const int index = stack_.index(), cleanIndex = stack_.cleanIndex();
    std::vector<std::unique_ptr<TStep>> kept;
    kept.reserve(size_t(stack_.count() - drop)); // before any record moves
    for (int i = drop; i < stack_.count(); ++i)
        kept.push_back(std::move(const_cast<TCommand*>(static_cast<const TCommand*>(stack_.command(i)))->Step));
    if (openStroke_ &&
        std::find_if(kept.begin(), kept.end(), [&](const auto& s) { return s.get() == openStroke_; }) == kept.end())
        openStroke_ = nullptr;

    replaying_ = true;
    struct TEndReplay {
        bool& replaying;
        ~TEndReplay() { replaying = false; }
    } endReplay{replaying_};
    stack_.clear();
    bytes_ = 0;
    for (auto& step : kept) {
        auto command = std::make_unique<TCommand>(replaying_, std::move(step));
        stack_.push(command.get());
        command.release();
    }
    bytes_ = remaining;
    // The position and the saved point move down with the steps; a saved point among the
    // dropped steps can no longer be reached.
    if (cleanIndex >= drop) {
        stack_.setIndex(cleanIndex - drop);
        stack_.setClean();
    } else {
        stack_.resetClean();
    }
    stack_.setIndex(index - drop);
}

TStageHistory& StageHistory()
{
    static TStageHistory history;
    return history;
}

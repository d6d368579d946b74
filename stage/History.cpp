#include "stage/History.h"

#include "platform/AvailableMemory.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

class TStageHistory::TStep {
public:
    explicit TStep(QString name) : Name(std::move(name)) { }
    virtual ~TStep() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The bytes the step holds, its own and its name's included; a whole-stage step's count
    // changes with every undo and redo, as it holds the stage before or the stage after.
    virtual size_t Bytes() const = 0;
    virtual TStepKind Kind() const = 0;

    const QString Name;

protected:
    size_t NameBytes() const { return size_t(Name.capacity()) * sizeof(QChar); }
};

class TStageHistory::TCellStep : public TStep {
public:
    TCellStep(TCellChanges changes, QString name) : TStep(std::move(name)), Changes(std::move(changes)) { }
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
    size_t Bytes() const override { return sizeof(*this) + NameBytes() + Changes.capacity() * sizeof(TCellChange); }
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

class TStageHistory::TRegionStep : public TStep {
public:
    TRegionStep(TRegionChange change, TCellChanges following, QString name)
        : TStep(std::move(name)), change_(std::move(change)), following_(std::move(following))
    {
    }
    // The cells that followed the fill are taken back first, backwards, and done again last.
    void Undo() override
    {
        for (auto change = following_.rbegin(); change != following_.rend(); ++change)
            WriteLayerCell(change->layer, change->cell, change->before);
        PutRegionBefore(change_);
    }
    void Redo() override
    {
        PutRegionAfter(change_);
        for (const TCellChange& change : following_)
            WriteLayerCell(change.layer, change.cell, change.after);
    }
    size_t Bytes() const override
    {
        return sizeof(*this) + NameBytes() + change_.cells.Bytes() +
            (change_.before.capacity() + change_.afterDrawn.block.capacity()) * sizeof(uint16_t) +
            following_.capacity() * sizeof(TCellChange);
    }
    TStepKind Kind() const override { return TStepKind::Cells; }

private:
    TRegionChange change_;
    TCellChanges following_;
};

class TStageHistory::TStageStep : public TStep {
public:
    TStageStep(TStageLayers other, QString name) : TStep(std::move(name)), other_(std::move(other)) { }
    void Undo() override { other_.SwapWithStage(); }
    void Redo() override { other_.SwapWithStage(); }
    size_t Bytes() const override { return sizeof(*this) + NameBytes() + other_.CellBytes(); }
    TStepKind Kind() const override { return TStepKind::Stage; }

private:
    TStageLayers other_; // the stage before while the step is done, the stage after once undone
};

// One public call: at its end the listeners hear once of whatever it, and the calls it made,
// changed.
class TStageHistory::TCall {
public:
    explicit TCall(TStageHistory& history) : history_(history), revision_(history.revision_) { ++history.calls_; }
    ~TCall() noexcept(false)
    {
        if (--history_.calls_ > 0 || history_.revision_ == revision_ || history_.listeners_.empty())
            return;
        if (std::uncaught_exceptions() == uncaught_) {
            history_.TellListeners();
            return;
        }
        // The call is leaving by an exception (a load that threw after the open stroke was
        // closed): the listeners still hear of the change, but their own exception could not
        // leave as well.
        try {
            history_.TellListeners();
        } catch (...) {
        }
    }
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;

private:
    TStageHistory& history_;
    const uint64_t revision_;
    const int uncaught_ = std::uncaught_exceptions();
};

namespace {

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
TStageHistory::~TStageHistory() = default;

void TStageHistory::Record(std::unique_ptr<TStep> step)
{
    // Recording drops the steps that could have been done again, and a saved point among them.
    for (size_t i = index_; i < steps_.size(); ++i)
        bytes_ -= steps_[i]->Bytes();
    steps_.erase(steps_.begin() + ptrdiff_t(index_), steps_.end());
    if (saved_ > index_)
        saved_.reset();
    ++revision_;
    const size_t added = step->Bytes();
    steps_.push_back(std::move(step));
    ++index_;
    bytes_ += added;
    KeepWithinMemory();
}

void TStageHistory::RecordCells(TCellChanges changes, QString name)
{
    TCall call(*this);
    EndStroke();
    if (changes.empty())
        return;
    Guarded(*this, [&] {
        auto step = std::make_unique<TCellStep>(std::move(changes), std::move(name));
        step->Trim();
        Record(std::move(step));
    });
}

void TStageHistory::RecordStrokeCell(const TCellChange& change, QString name)
{
    TCall call(*this);
    if (strokeLost_)
        return;
    Guarded(*this, [&] {
        if (openStroke_) {
            const size_t before = openStroke_->Bytes();
            openStroke_->Changes.push_back(change);
            bytes_ = bytes_ - before + openStroke_->Bytes();
            ++revision_;
            KeepWithinLimit();
            return;
        }
        auto step = std::make_unique<TCellStep>(TCellChanges{change}, std::move(name));
        TCellStep* stroke = step.get();
        Record(std::move(step));
        // Unless the limit let it go at once, the stroke is now the last step.
        if (!steps_.empty() && steps_.back().get() == stroke)
            openStroke_ = stroke;
    });
    // A stroke that the history could not keep (memory ran out, or it outgrew the limit)
    // records no more of its cells: the rest would be a step without its beginning.
    if (!openStroke_)
        strokeLost_ = true;
}

void TStageHistory::RecordStrokeCells(const TCellChanges& changes, QString name)
{
    TCall call(*this);
    for (const TCellChange& change : changes)
        RecordStrokeCell(change, name);
}

void TStageHistory::RecordRegion(TRegionChange change, QString name, TCellChanges following)
{
    TCall call(*this);
    EndStroke();
    if (change.cells.Count() == 0)
        return;
    Guarded(*this,
        [&] { Record(std::make_unique<TRegionStep>(std::move(change), std::move(following), std::move(name))); });
}

void TStageHistory::EndStroke()
{
    TCall call(*this);
    strokeLost_ = false;
    if (!openStroke_)
        return;
    const size_t before = openStroke_->Bytes();
    openStroke_->Trim();
    bytes_ = bytes_ - before + openStroke_->Bytes();
    openStroke_ = nullptr;
    ++revision_;
}

void TStageHistory::RecordStage(TStageLayers before, QString name)
{
    TCall call(*this);
    EndStroke();
    Guarded(*this, [&] { Record(std::make_unique<TStageStep>(std::move(before), std::move(name))); });
}

bool TStageHistory::RecordLoad(const std::function<bool()>& load, QString name)
{
    TCall call(*this);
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
    RecordStage(std::move(before), std::move(name));
    return true;
}

TStepKind TStageHistory::Undo() { return Move(true); }
TStepKind TStageHistory::Redo() { return Move(false); }

QString TStageHistory::UndoName() const { return CanUndo() ? steps_[index_ - 1]->Name : QString(); }
QString TStageHistory::RedoName() const { return CanRedo() ? steps_[index_]->Name : QString(); }

TStepKind TStageHistory::Move(bool undo)
{
    TCall call(*this);
    EndStroke();
    if (undo ? !CanUndo() : !CanRedo())
        return TStepKind::None;
    TStep& step = *steps_[undo ? index_ - 1 : index_];
    const TStepKind kind = step.Kind();
    const size_t before = step.Bytes();
    if (undo) {
        step.Undo();
        --index_;
    } else {
        step.Redo();
        ++index_;
    }
    bytes_ = bytes_ - before + step.Bytes();
    ++revision_;
    // The exchange moved bytes between the stage and the step: the reserve changed with it.
    Guarded(*this, [&] { KeepWithinMemory(); });
    return kind;
}

void TStageHistory::MarkSaved()
{
    TCall call(*this);
    EndStroke();
    if (saved_ == index_)
        return;
    saved_ = index_;
    ++revision_;
}

void TStageHistory::MarkUnsaved()
{
    TCall call(*this);
    if (!saved_)
        return;
    saved_.reset();
    ++revision_;
}

void TStageHistory::Clear()
{
    TCall call(*this);
    Empty(true);
}

void TStageHistory::Forget()
{
    TCall call(*this);
    Empty(false);
}

void TStageHistory::Empty(bool saved)
{
    const std::optional<size_t> savedPoint = saved ? std::optional<size_t>(0) : std::nullopt;
    if (!steps_.empty() || saved_ != savedPoint)
        ++revision_;
    steps_.clear();
    index_ = 0;
    saved_ = savedPoint;
    bytes_ = 0;
    openStroke_ = nullptr;
}

void TStageHistory::SetByteLimit(size_t bytes)
{
    TCall call(*this);
    byteLimit_ = bytes;
    KeepWithinLimit();
}

size_t TStageHistory::CountBytes() const
{
    size_t bytes = 0;
    for (const auto& step : steps_)
        bytes += step->Bytes();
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
    // The oldest steps go until the history is a sixteenth below the limit. The newest step
    // stays whenever it fits on its own.
    const size_t target = limit - limit / 16;
    size_t drop = 0;
    size_t remaining = bytes_;
    while (drop < steps_.size() && remaining > target && !(drop == steps_.size() - 1 && remaining <= limit))
        remaining -= steps_[drop++]->Bytes();
    ++revision_;
    if (drop > index_) {
        // Steps that are still to be done again would lose the steps before them: all go. The
        // stage stays saved when it was.
        Empty(!Changed());
        return;
    }
    for (size_t i = 0; i < drop; ++i) {
        if (steps_.front().get() == openStroke_)
            openStroke_ = nullptr;
        steps_.pop_front();
    }
    bytes_ = remaining;
    index_ -= drop;
    // The saved point moves down with the steps; among the dropped ones it can no longer be
    // reached.
    if (saved_ && *saved_ >= drop)
        *saved_ -= drop;
    else
        saved_.reset();
}

int TStageHistory::Listen(std::function<void()> listener)
{
    listeners_.emplace_back(++lastListener_, std::move(listener));
    return lastListener_;
}

void TStageHistory::StopListening(int id)
{
    const auto listener =
        std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& entry) { return entry.first == id; });
    if (listener == listeners_.end())
        return;
    if (telling_ > 0)
        listener->second = nullptr; // the loop in TellListeners still counts on the places
    else
        listeners_.erase(listener);
}

void TStageHistory::TellListeners()
{
    std::exception_ptr failure;
    ++telling_;
    // Only those listening when the change was told; one that begins to listen now hears of the
    // next. Each is called through a copy, as a new listener may move the list.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count; ++i) {
        const std::function<void()> listener = listeners_[i].second;
        if (!listener)
            continue;
        try {
            listener();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (--telling_ == 0)
        std::erase_if(listeners_, [](const auto& entry) { return !entry.second; });
    if (failure)
        std::rethrow_exception(failure);
}

TStageHistory& StageHistory()
{
    static TStageHistory history;
    return history;
}

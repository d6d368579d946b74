#pragma once
// One layer of the stage: Columns() columns of Rows() cells, addressed [column][row], stored
// column by column in one block.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// A 64-bit word of cells that all hold value, for the loops that go through cells a word at a
// time.
template <typename Cell> uint64_t EveryCellOf(Cell value)
{
    uint64_t word = 0;
    for (size_t i = 0; i < sizeof(word) / sizeof(Cell); ++i)
        word = word << 8 * sizeof(Cell) | value;
    return word;
}

// Stores value in count cells from `cells` on, a word at a time: the compiler leaves a loop of
// 16-bit stores as it is, at a quarter of the speed.
template <typename Cell> void FillCells(Cell* cells, size_t count, Cell value)
{
    constexpr size_t perWord = sizeof(uint64_t) / sizeof(Cell);
    const uint64_t word = EveryCellOf(value);
    size_t i = 0;
    for (; i + perWord <= count; i += perWord)
        std::memcpy(cells + i, &word, sizeof(word));
    for (; i < count; ++i)
        cells[i] = value;
}

// A number no layer content has had before in this process: what is kept from a layer (the stage
// view far out) is kept with it.
inline uint64_t NewLayerIdentity()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// Layers count the changes of their columns, 16 columns to a count, so that a picture kept from
// them (the stage view far out) can tell which columns to look at again without reading them:
// every access that can write a column counts as a change of it (a read through a non-const layer
// too, which costs only a look again), and whatever can change the whole layer (a fill, a
// resize, a swap, an assignment) gives the layer a new identity. The counts are relaxed atomics:
// a long command's thread may read a layer while the window's thread looks at the counts.
template <typename Cell> class TLayer {
public:
    static constexpr int32_t ColumnsPerCount = 16;

    TLayer() = default;
    TLayer(int32_t columns, int32_t rows, Cell value)
    {
        Resize(columns, rows);
        Fill(value);
    }
    TLayer(const TLayer& other)
        : columns_(other.columns_), rows_(other.rows_), cells_(other.cells_), changes_(other.changes_.size())
    {
    }
    TLayer(TLayer&& other) noexcept
        : columns_(other.columns_),
          rows_(other.rows_),
          cells_(std::move(other.cells_)),
          changes_(std::move(other.changes_))
    {
        Renew();
        other.Renew();
    }
    // Into the cells' memory as it is when it holds enough (a recovery snapshot copies the stage
    // into the same layers again and again): no page is faulted in afresh. Throws std::bad_alloc,
    // leaving the layer as it was, when it needs more and memory runs out.
    TLayer& operator=(const TLayer& other)
    {
        if (this == &other)
            return *this;
        std::vector<uint32_t> changes(other.changes_.size(), 0);
        cells_ = other.cells_; // allocates before it lets go of anything
        changes_.swap(changes);
        columns_ = other.columns_;
        rows_ = other.rows_;
        identity_ = NewLayerIdentity();
        return *this;
    }
    TLayer& operator=(TLayer&& other) noexcept
    {
        if (this != &other)
            TLayer(std::move(other)).Swap(*this);
        return *this;
    }

    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }

    Cell* operator[](int32_t column)
    {
        if (const size_t count = size_t(column) / ColumnsPerCount; count < changes_.size()) {
            std::atomic_ref<uint32_t> changes(changes_[count]);
            changes.store(changes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        return cells_.data() + size_t(column) * size_t(rows_);
    }
    const Cell* operator[](int32_t column) const { return cells_.data() + size_t(column) * size_t(rows_); }

    // The layer's identity, and the changes since it took it of the columns counted with column.
    uint64_t Identity() const { return identity_; }
    uint32_t ColumnChanges(int32_t column) const
    {
        const size_t count = size_t(column) / ColumnsPerCount;
        if (count >= changes_.size())
            return 0;
        return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(changes_[count])).load(std::memory_order_relaxed);
    }

    // Cells that both sizes have keep their value at the same [column][row]; cells the resize
    // adds hold 0. A size of 0 (or less) leaves no cells. Throws std::bad_alloc, leaving the
    // layer as it was, when memory runs out.
    void Resize(int32_t columns, int32_t rows)
    {
        if (columns != columns_ || rows != rows_)
            Resized(columns, rows).Swap(*this);
    }
    TLayer Resized(int32_t columns, int32_t rows) const
    {
        TLayer result;
        result.columns_ = std::max(columns, 0);
        result.rows_ = std::max(rows, 0);
        const uint64_t count = uint64_t(result.columns_) * uint64_t(result.rows_);
        if (count > result.cells_.max_size() / 2)
            throw std::bad_alloc();
        result.cells_.assign(size_t(count), Cell(0));
        // Counted only where there are cells: a layer without rows has none in any column.
        result.changes_.assign(count > 0 ? (size_t(result.columns_) + ColumnsPerCount - 1) / ColumnsPerCount : 0, 0);
        const int32_t keepColumns = std::min(result.columns_, columns_);
        const int32_t keepRows = std::min(result.rows_, rows_);
        // No rows to keep means no copy: a layer without rows has no cells, and memcpy must not
        // see its null block.
        for (int32_t c = 0; keepRows > 0 && c < keepColumns; ++c)
            std::memcpy(result[c], (*this)[c], size_t(keepRows) * sizeof(Cell));
        return result;
    }

    void Fill(Cell value)
    {
        std::fill(cells_.begin(), cells_.end(), value);
        Renew();
    }
    bool Contains(int64_t column, int64_t row) const
    {
        return column >= 0 && row >= 0 && column < columns_ && row < rows_;
    }
    void Swap(TLayer& other) noexcept
    {
        cells_.swap(other.cells_);
        changes_.swap(other.changes_);
        std::swap(columns_, other.columns_);
        std::swap(rows_, other.rows_);
        Renew();
        other.Renew();
    }
    friend bool operator==(const TLayer& a, const TLayer& b)
    {
        return a.columns_ == b.columns_ && a.rows_ == b.rows_ && a.cells_ == b.cells_;
    }

private:
    // A new identity, no column changed since.
    void Renew() noexcept
    {
        identity_ = NewLayerIdentity();
        std::fill(changes_.begin(), changes_.end(), 0);
    }

    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<Cell> cells_;
    uint64_t identity_ = NewLayerIdentity();
    std::vector<uint32_t> changes_; // relaxed atomics, by std::atomic_ref
};

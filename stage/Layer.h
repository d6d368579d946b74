#pragma once
// One layer of the stage: Columns() columns of Rows() cells, addressed [column][row], stored
// column by column in one block.
#include <algorithm>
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

template <typename Cell> class TLayer {
public:
    TLayer() = default;
    TLayer(int32_t columns, int32_t rows, Cell value)
    {
        Resize(columns, rows);
        Fill(value);
    }

    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }

    Cell* operator[](int32_t column) { return cells_.data() + size_t(column) * size_t(rows_); }
    const Cell* operator[](int32_t column) const { return cells_.data() + size_t(column) * size_t(rows_); }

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
        const int32_t keepColumns = std::min(result.columns_, columns_);
        const int32_t keepRows = std::min(result.rows_, rows_);
        // No rows to keep means no copy: a layer without rows has no cells, and memcpy must not
        // see its null block.
        for (int32_t c = 0; keepRows > 0 && c < keepColumns; ++c)
            std::memcpy(result[c], (*this)[c], size_t(keepRows) * sizeof(Cell));
        return result;
    }

    void Fill(Cell value) { std::fill(cells_.begin(), cells_.end(), value); }
    bool Contains(int64_t column, int64_t row) const
    {
        return column >= 0 && row >= 0 && column < columns_ && row < rows_;
    }
    void Swap(TLayer& other) noexcept
    {
        cells_.swap(other.cells_);
        std::swap(columns_, other.columns_);
        std::swap(rows_, other.rows_);
    }
    friend bool operator==(const TLayer&, const TLayer&) = default;

private:
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<Cell> cells_;
};

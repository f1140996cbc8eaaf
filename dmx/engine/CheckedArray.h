#pragma once
// Arrays with explicit low and high bounds, as the show memory declares them.
// A read outside the bounds gives the zero value and a write outside is
// dropped: the console skips a failing statement rather than crash, and no
// index from a file or a message may ever reach memory it does not own.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace stagora {

template <typename T, long Lo, long Hi>
class CheckedArray {
    static_assert(Hi >= Lo);

public:
    static constexpr long low = Lo;
    static constexpr long high = Hi;
    static constexpr std::size_t count = std::size_t(Hi - Lo + 1);

    CheckedArray() : data_(count) {}

    static constexpr bool inRange(long i) { return i >= Lo && i <= Hi; }

    // Outside the bounds the reference is a scratch element, emptied on
    // every such access: reads see zero, writes vanish.
    T& operator[](long i)
    {
        if (!inRange(i)) {
            scratch_ = T{};
            return scratch_;
        }
        return data_[std::size_t(i - Lo)];
    }
    T operator[](long i) const { return inRange(i) ? data_[std::size_t(i - Lo)] : T{}; }

    // Pointer to element i, for calls that take an array by its first element.
    T* at(long i) { return inRange(i) ? &data_[std::size_t(i - Lo)] : nullptr; }
    const T* at(long i) const { return inRange(i) ? &data_[std::size_t(i - Lo)] : nullptr; }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

    void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
    void clear() { fill(T{}); }

    // Opens a place at i: elements i..Hi-1 move one up, element Hi is lost,
    // element i becomes empty.
    void insertAt(long i)
    {
        if (!inRange(i))
            return;
        auto first = data_.begin() + (i - Lo);
        std::move_backward(first, data_.end() - 1, data_.end());
        *first = T{};
    }
    // Closes the place at i: elements i+1..Hi move one down, element Hi becomes empty.
    void removeAt(long i)
    {
        if (!inRange(i))
            return;
        auto first = data_.begin() + (i - Lo);
        std::move(first + 1, data_.end(), first);
        data_.back() = T{};
    }

private:
    std::vector<T> data_;
    T scratch_{};
};

// Two-dimensional array (i, j) with the first index running fastest, so that
// (channel, slot) tables keep one slot's channels side by side.
template <typename T, long Lo1, long Hi1, long Lo2, long Hi2>
class CheckedArray2D {
    static_assert(Hi1 >= Lo1 && Hi2 >= Lo2);

public:
    static constexpr long low1 = Lo1, high1 = Hi1, low2 = Lo2, high2 = Hi2;
    static constexpr std::size_t rowLength = std::size_t(Hi1 - Lo1 + 1);
    static constexpr std::size_t rows = std::size_t(Hi2 - Lo2 + 1);

    CheckedArray2D() : data_(rowLength * rows) {}

    static constexpr bool inRange(long i, long j) { return i >= Lo1 && i <= Hi1 && j >= Lo2 && j <= Hi2; }

    T& operator()(long i, long j)
    {
        if (!inRange(i, j)) {
            scratch_ = T{};
            return scratch_;
        }
        return data_[index(i, j)];
    }
    T operator()(long i, long j) const { return inRange(i, j) ? data_[index(i, j)] : T{}; }

    // Element (Lo1, j): the start of row j, rowLength elements long.
    T* row(long j) { return (j >= Lo2 && j <= Hi2) ? &data_[index(Lo1, j)] : nullptr; }
    const T* row(long j) const { return (j >= Lo2 && j <= Hi2) ? &data_[index(Lo1, j)] : nullptr; }

    void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
    void clear() { fill(T{}); }

private:
    static std::size_t index(long i, long j) { return std::size_t(j - Lo2) * rowLength + std::size_t(i - Lo1); }
    std::vector<T> data_;
    T scratch_{};
};

// A (i, slot) table whose slots are rows held by handle, so that opening or
// closing a slot moves handles instead of every later slot's contents. Cue
// level rows are ~4 KB each and a show holds up to 2999 of them.
template <typename T, long Lo1, long Hi1, long Lo2, long Hi2>
class RowStore {
    static_assert(Hi1 >= Lo1 && Hi2 >= Lo2);

public:
    static constexpr long low1 = Lo1, high1 = Hi1, low2 = Lo2, high2 = Hi2;
    static constexpr std::size_t rowLength = std::size_t(Hi1 - Lo1 + 1);
    static constexpr std::size_t rows = std::size_t(Hi2 - Lo2 + 1);

    RowStore() : block_(rowLength * rows), rows_(rows)
    {
        for (std::size_t r = 0; r < rows; ++r)
            rows_[r] = &block_[r * rowLength];
    }
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    static constexpr bool inRange(long i, long j) { return i >= Lo1 && i <= Hi1 && j >= Lo2 && j <= Hi2; }

    T& operator()(long i, long j)
    {
        if (!inRange(i, j)) {
            scratch_ = T{};
            return scratch_;
        }
        return rows_[std::size_t(j - Lo2)][i - Lo1];
    }
    T operator()(long i, long j) const { return inRange(i, j) ? rows_[std::size_t(j - Lo2)][i - Lo1] : T{}; }

    T* row(long j) { return (j >= Lo2 && j <= Hi2) ? rows_[std::size_t(j - Lo2)] : nullptr; }
    const T* row(long j) const { return (j >= Lo2 && j <= Hi2) ? rows_[std::size_t(j - Lo2)] : nullptr; }

    void clearRow(long j)
    {
        if (T* r = row(j))
            std::fill(r, r + rowLength, T{});
    }
    void copyRow(long from, long to)
    {
        const T* src = row(from);
        T* dst = row(to);
        if (src && dst && src != dst)
            std::copy(src, src + rowLength, dst);
    }
    void clear() { std::fill(block_.begin(), block_.end(), T{}); }

    // Slot j opens: rows j..last-1 move one up, the last row is lost and comes back empty at j.
    void insertRow(long j, long last = Hi2)
    {
        if (j < Lo2 || last > Hi2 || j > last)
            return;
        auto first = rows_.begin() + (j - Lo2);
        std::rotate(first, rows_.begin() + (last - Lo2), rows_.begin() + (last - Lo2) + 1);
        clearRow(j);
    }
    // Slot j closes: rows j+1..last move one down, the last slot comes back empty.
    void removeRow(long j, long last = Hi2)
    {
        if (j < Lo2 || last > Hi2 || j > last)
            return;
        auto first = rows_.begin() + (j - Lo2);
        std::rotate(first, first + 1, rows_.begin() + (last - Lo2) + 1);
        clearRow(last);
    }

private:
    std::vector<T> block_;
    std::vector<T*> rows_;
    T scratch_{};
};

} // namespace stagora

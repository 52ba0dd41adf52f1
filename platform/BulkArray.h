#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/BulkStorage.h"

// A growable array of trivially copyable values on bulk storage (platform/BulkStorage.h):
// blocks of a megabyte or more are mapped on large pages, smaller ones come from malloc. The
// schedule table keeps its cell texts, offsets and formats in these.
template <typename T> class BulkArray {
    static_assert(std::is_trivially_copyable_v<T>, "BulkArray copies its values as bytes");

public:
    BulkArray() = default;
    ~BulkArray() { bulk::release(m_block); }
    BulkArray(const BulkArray&) = delete;
    BulkArray& operator=(const BulkArray&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_block.bytes / sizeof(T); }

    T* data() { return static_cast<T*>(m_block.data); }
    const T* data() const { return static_cast<const T*>(m_block.data); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    void push_back(T value)
    {
        if (m_size == capacity())
            grow(m_size + 1);
        data()[m_size++] = value;
    }

    void append(const T* values, std::size_t count)
    {
        if (m_size + count > capacity())
            grow(m_size + count);
        if (count > 0)
            std::memcpy(data() + m_size, values, count * sizeof(T));
        m_size += count;
    }

    // Replaces the contents with `count` copies of `value`.
    void assign(std::size_t count, T value)
    {
        m_size = 0;
        reserve(count);
        std::fill_n(data(), count, value);
        m_size = count;
    }

    void reserve(std::size_t count)
    {
        if (count <= capacity())
            return;
        bulk::Block larger = bulk::allocate(count * sizeof(T));
        if (m_size > 0)
            std::memcpy(larger.data, m_block.data, m_size * sizeof(T));
        bulk::release(m_block);
        m_block = larger;
    }

    // Gives back the room beyond the values held.
    void squeeze() { bulk::trim(m_block, m_size * sizeof(T)); }

    void swap(BulkArray& other) noexcept
    {
        std::swap(m_block, other.m_block);
        std::swap(m_size, other.m_size);
    }

private:
    void grow(std::size_t needed) { reserve(std::max({needed, capacity() * 2, std::size_t(16)})); }

    bulk::Block m_block;
    std::size_t m_size = 0;
};

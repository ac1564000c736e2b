#pragma once
// Append-only storage in chunks that are never moved or freed before the
// arena itself: an element once written stays where it is, so a reader on
// another thread may look at it while the writer appends. Elements are
// named by a 32-bit index. One writer; readers see an element only after
// the writer has published it by other means (a release store).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

template <typename T, unsigned ChunkBits = 18>
class ChunkedArena
{
    // A chunk is left uninitialised: pages the writer never touches cost no memory.
    static_assert(std::is_trivially_default_constructible_v<T>, "elements must need no construction");

public:
    enum : uint64_t
    {
        ChunkSize = uint64_t(1) << ChunkBits,
        SlotCount = uint64_t(1) << (32 - ChunkBits)
    };

    // Fresh pages from calloc are zero already: the table's untouched slots
    // cost no memory.
    ChunkedArena() : m_slots(static_cast<std::atomic<T*>*>(std::calloc(SlotCount, sizeof(std::atomic<T*>))))
    {
        if (!m_slots)
            throw std::bad_alloc();
    }
    ChunkedArena(const ChunkedArena&) = delete;
    ChunkedArena& operator=(const ChunkedArena&) = delete;

    // Room for n contiguous elements (uninitialised); the writer fills them
    // and then calls Commit with the number it used. Returns their index.
    uint32_t Reserve(size_t n)
    {
        if (n > m_end - m_next)
            NewChunk(n);
        return static_cast<uint32_t>(m_next);
    }
    void Commit(size_t used) { m_next += used; }

    // Copies n elements in and returns their index.
    uint32_t Append(const T* data, size_t n)
    {
        const uint32_t at = Reserve(n);
        T* to = At(at);
        for (size_t i = 0; i < n; ++i)
            to[i] = data[i];
        Commit(n);
        return at;
    }

    T* At(uint32_t index) const
    {
        return m_slots[index >> ChunkBits].load(std::memory_order_relaxed) + (index & (ChunkSize - 1));
    }

private:
    // A piece longer than a chunk gets an allocation of its own that takes
    // as many slots as it needs, so At works for every index in it.
    void NewChunk(size_t n)
    {
        const uint64_t firstSlot = (m_next + ChunkSize - 1) >> ChunkBits;
        const uint64_t slots = (n + ChunkSize - 1) / ChunkSize + (n == 0);
        if (firstSlot + slots > SlotCount)
            throw std::bad_alloc();
        const size_t size = static_cast<size_t>(slots * ChunkSize);
        m_owned.emplace_back(new T[size]);
        T* base = m_owned.back().get();
        for (uint64_t s = 0; s < slots; ++s)
            m_slots[firstSlot + s].store(base + s * ChunkSize, std::memory_order_release);
        m_next = firstSlot << ChunkBits;
        m_end = m_next + size;
    }

    struct Free
    {
        void operator()(std::atomic<T*>* p) const { std::free(p); }
    };
    static_assert(std::is_trivially_default_constructible_v<std::atomic<T*>> &&
                      std::is_trivially_destructible_v<std::atomic<T*>>,
                  "slots must be usable as zeroed memory");

    std::unique_ptr<std::atomic<T*>[], Free> m_slots;
    std::vector<std::unique_ptr<T[]>> m_owned;  // the writer's alone
    uint64_t m_next = 0;
    uint64_t m_end = 0;
};

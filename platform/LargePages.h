#pragma once

#include <cstddef>
#include <new>

// Memory for big buffers (pictures, long texts) that the system may back
// with large pages: a few page faults per megabytes instead of one per 4 KiB,
// which is most of the cost of filling fresh memory. Small requests are
// ordinary allocations. Only the bytes touched are backed by memory.
namespace LargePages {

// At least this many bytes go to large pages.
inline constexpr std::size_t Threshold = std::size_t(2) << 20;

// Throws std::bad_alloc, or gives nullptr when `required` is false.
void* Allocate(std::size_t bytes, bool required = true);
void Free(void* data) noexcept;

} // namespace LargePages

// A standard allocator over LargePages, for vectors of pixels.
template <class T>
struct TLargePageAllocator {
    using value_type = T;

    TLargePageAllocator() noexcept = default;
    template <class U>
    TLargePageAllocator(const TLargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(LargePages::Allocate(count * sizeof(T)));
    }
    void deallocate(T* data, std::size_t) noexcept { LargePages::Free(data); }

    template <class U>
    bool operator==(const TLargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

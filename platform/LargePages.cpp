#include "LargePages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace LargePages {

namespace {

constexpr std::size_t PageBytes = std::size_t(2) << 20;

}

void* Allocate(std::size_t bytes, bool required)
{
    void* data = nullptr;
    if (bytes >= Threshold) {
        const std::size_t rounded = (bytes + PageBytes - 1) / PageBytes * PageBytes;
        if (rounded >= bytes && ::posix_memalign(&data, PageBytes, rounded) == 0) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            ::madvise(data, rounded, MADV_HUGEPAGE);
#endif
        } else {
            data = nullptr;
        }
    } else {
        data = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (!data && required)
        throw std::bad_alloc();
    return data;
}

void Free(void* data) noexcept
{
    std::free(data);
}

}

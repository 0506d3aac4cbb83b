#include "LargePages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace LargePages {

namespace {

constexpr std::size_t PageBytes = std::size_t(2) << 20;

// The address sanitizer sees overruns only past the bytes asked for, so its
// builds do not round a buffer up to whole large pages.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RoundToPages = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool RoundToPages = false;
#else
constexpr bool RoundToPages = true;
#endif
#else
constexpr bool RoundToPages = true;
#endif

} // namespace

void* Allocate(std::size_t bytes, bool required)
{
    void* data = nullptr;
    if (bytes >= Threshold) {
        const std::size_t rounded = RoundToPages ? (bytes + PageBytes - 1) / PageBytes * PageBytes : bytes;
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

} // namespace LargePages

#include "LineEnds.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;
constexpr std::uint64_t NewLines = Ones * '\n';

// One copy loop for each use: the stream records no line ends, and a test
// for them inside the loop cost the command line a tenth of its time.
template <bool RecordEnds>
TCrLfCopied Copy(const char* in, std::size_t size, char* out, std::size_t room, std::size_t& lines,
    std::vector<std::uint32_t>* ends, std::uint32_t base)
{
    const char* p = in;
    const char* const end = in + size;
    char* o = out;
    char* const limit = out + room;
    TCrLfCopied done;
    for (;;) {
#if defined(__SSE2__)
        // Every block of sixteen moves on by sixteen, whatever it holds, so
        // that the next load never waits for this one's line ends.
        if (end - p >= 32 && limit - o >= 48) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
            if (found == 0) {
                p += 16;
                o += 16;
                continue;
            }
            // Each line end: CR in its place, the rest of the block one further on.
            unsigned shift = 0;
            unsigned last = 0;
            while (found != 0) {
                last = unsigned(__builtin_ctz(found));
                o[last + shift] = '\r';
                ++shift;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + last + shift),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last)));
                if constexpr (RecordEnds)
                    ends->push_back(base + std::uint32_t(o - out) + last + shift + 1);
                found &= found - 1;
            }
            lines += shift;
            done = {std::size_t(p - in) + last + 1, std::size_t(o - out) + last + 1 + shift};
            p += 16;
            o += 16 + shift;
            continue;
        }
#endif
        if (end - p >= 8 && limit - o >= 10) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t x = word ^ NewLines;
            const std::uint64_t found = (x - Ones) & ~x & Highs;
            std::memcpy(o, &word, 8);
            if (found == 0) {
                p += 8;
                o += 8;
                continue;
            }
            // The lowest flagged byte is always a true match.
            const unsigned at = unsigned(__builtin_ctzll(found)) / 8;
            o[at] = '\r';
            o[at + 1] = '\n';
            p += at + 1;
            o += at + 2;
        } else if (p < end && limit - o >= 2) {
            if (*p != '\n') {
                *o++ = *p++;
                continue;
            }
            *o++ = '\r';
            *o++ = '\n';
            ++p;
        } else {
            break;
        }
        ++lines;
        done = {std::size_t(p - in), std::size_t(o - out)};
        if constexpr (RecordEnds)
            ends->push_back(base + std::uint32_t(done.Written));
    }
    if (p == end)
        done = {size, std::size_t(o - out)};
    return done;
}

} // namespace

TCrLfCopied CopyWithCrLf(const char* in, std::size_t size, char* out, std::size_t room, std::size_t& lines,
    std::vector<std::uint32_t>* ends, std::uint32_t base)
{
    return ends ? Copy<true>(in, size, out, room, lines, ends, base)
                : Copy<false>(in, size, out, room, lines, ends, base);
}

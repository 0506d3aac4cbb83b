/*
 * Reads a BMP's claimed size and compression at fixed little-endian offsets without checking them.
 * A 12-byte info header gives 16-bit width and height; any other gives signed 32-bit ones and,
 * from 20 bytes on, the compression field. Input too short leaves the fields zero.
 */
#include "FuzzBmpHeader.h"

namespace {

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint64_t Magnitude(std::int64_t v)
{
    // Negative heights are allowed; working in 64 bits lets even the lowest 32-bit value be
    // negated.
    return std::uint64_t(v < 0 ? -v : v);
}

} // namespace

TFuzzBmpHeader TFuzzBmpHeader::Peek(const std::uint8_t* data, std::size_t size)
{
    TFuzzBmpHeader header;
    if (size < 18)
        return header;
    const std::uint32_t infoSize = Le32(data + 14);
    if (infoSize == 12 && size >= 22) {
        header.Pixels = std::uint64_t(Le16(data + 18)) * Le16(data + 20);
    } else if (size >= 26) {
        const auto width = std::int32_t(Le32(data + 18));
        const auto height = std::int32_t(Le32(data + 22));
        header.Pixels = Magnitude(width) * Magnitude(height);
        if (infoSize >= 20 && size >= 34)
            header.Compression = Le32(data + 30);
    }
    return header;
}

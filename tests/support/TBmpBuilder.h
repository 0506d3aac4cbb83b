#pragma once

#include "TColor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Assembles a BMP file byte by byte, so that a test can state every header
// field, including the wrong ones. The info header takes the fields that fit
// in its size: 12 bytes are the OS/2 1.x header (16-bit sizes, 3-byte colour
// entries); every other size is laid out as the 40-byte header and longer.
struct TBmpBuilder {
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 1;
    std::int32_t Height = 1;
    unsigned Planes = 1;
    unsigned BitCount = 8;
    std::uint32_t Compression = 0;
    std::uint32_t ColorsUsed = 0;
    // Written from byte 40 of a header of 52 bytes and more, else right
    // after the header.
    std::vector<std::uint32_t> Masks;
    std::vector<TColor> Palette;
    // Unused bytes between the colour table and the pixel data.
    std::size_t Gap = 0;
    std::vector<std::uint8_t> Pixels;
    // bfOffBits; by default where the pixel data start.
    std::optional<std::uint32_t> OffBits;
    char Signature[2] = {'B', 'M'};

    std::vector<std::uint8_t> Build() const;

    // Uncompressed pixel data of palette indices (1, 2, 4 or 8 bits), given
    // row by row from the top, written bottom-up unless topDown.
    static std::vector<std::uint8_t> IndexRows(
        int width, unsigned bits, const std::vector<std::vector<unsigned>>& rows, bool topDown = false);
    // Uncompressed pixel data of little-endian values of bits / 8 bytes each.
    static std::vector<std::uint8_t> ValueRows(
        int width, unsigned bits, const std::vector<std::vector<std::uint32_t>>& rows, bool topDown = false);
};

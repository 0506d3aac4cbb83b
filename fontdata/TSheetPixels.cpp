/*
 * Reads whole rows of a bitmap either as palette indices or as colours with red in the low byte.
 * The constructor caches up to 256 palette entries with their top byte cleared. The slots it does
 * not fill stay zero, so an index past the palette reads black. ReadColours turns indices into
 * colours through this cache for the palette formats, and reorders the stored blue-first bytes for
 * 24 and 32 bits.
 */
#include "TSheetPixels.h"

#include <cstring>
#include <vector>

TSheetPixels::TSheetPixels(const TBitmap& bitmap)
    : FBitmap(bitmap)
{
    FIndexed = bitmap.PixelFormat() <= pf8bit;
    const auto& palette = bitmap.Palette();
    for (std::size_t i = 0; i < palette.size() && i < FIndexColours.size(); ++i)
        FIndexColours[i] = palette[i] & 0xFFFFFF;
    FBitIndices.Fill([](unsigned index) { return std::uint8_t(index); });
}

void TSheetPixels::ReadIndices(int y, std::uint8_t* out) const
{
    const std::uint8_t* row = FBitmap.ScanLine(y);
    const std::size_t width = std::size_t(Width());
    switch (FBitmap.PixelFormat()) {
    case pf1bit: {
        // A whole row: the bytes by the table, then what is left of the last.
        static constexpr std::uint8_t identity[2] = {0, 1};
        // Example: width 13 gives one whole byte expanded by the table and five leftover pixels,
        // read from bit 8 onward.
        const std::size_t whole = width / 8;
        FBitIndices.ExpandBytes(row, whole, out);
        FBitIndices.Expand(row, whole * 8, width - whole * 8, identity, out + whole * 8);
        break;
    }
    case pf4bit:
        for (std::size_t x = 0; x < width; ++x)
            out[x] = std::uint8_t(TPackedRow<4>::Get(row, x));
        break;
    case pf8bit:
        std::memcpy(out, row, width);
        break;
    default:
        std::memset(out, 0, width);
        break;
    }
}

void TSheetPixels::ReadColours(int y, TColor* out) const
{
    const std::uint8_t* row = FBitmap.ScanLine(y);
    const std::size_t width = std::size_t(Width());
    switch (FBitmap.PixelFormat()) {
    case pf24bit:
        for (std::size_t x = 0; x < width; ++x, row += 3)
            out[x] = TColor(row[2]) | TColor(row[1]) << 8 | TColor(row[0]) << 16;
        break;
    case pf32bit:
        for (std::size_t x = 0; x < width; ++x, row += 4)
            out[x] = TColor(row[2]) | TColor(row[1]) << 8 | TColor(row[0]) << 16;
        break;
    default: {
        std::vector<std::uint8_t> indices(width);
        ReadIndices(y, indices.data());
        for (std::size_t x = 0; x < width; ++x)
            out[x] = FIndexColours[indices[x]];
        break;
    }
    }
}

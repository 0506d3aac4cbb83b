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
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            FBitIndices[byte][bit] = std::uint8_t((byte >> (7 - bit)) & 1);
}

void TSheetPixels::ReadIndices(int y, std::uint8_t* out) const
{
    const std::uint8_t* row = FBitmap.ScanLine(y);
    const std::size_t width = std::size_t(Width());
    switch (FBitmap.PixelFormat()) {
    case pf1bit: {
        const std::size_t whole = width / 8;
        for (std::size_t b = 0; b < whole; ++b)
            std::memcpy(out + b * 8, FBitIndices[row[b]].data(), 8);
        for (std::size_t x = whole * 8; x < width; ++x)
            out[x] = FBitIndices[row[x >> 3]][x & 7];
        break;
    }
    case pf4bit:
        for (std::size_t x = 0; x < width; ++x)
            out[x] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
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

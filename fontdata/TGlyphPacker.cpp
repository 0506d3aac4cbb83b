/*
 * Converts the glyphs of a TGlyFont into export bytes, either as the font's own pixel rows or as
 * vertical pages of eight rows per column. Ink is written as set bits, and either bit order can be
 * chosen. The constructor works out the sizes, a preview table and the mask for a row's last byte
 * once. Pack, Preview and LayoutNote then read the font through the stored reference, which must
 * outlive the packer.
 */
#include "TGlyphPacker.h"

#include <cstring>

namespace {

// Swaps the nibbles, then bit pairs, then single bits: 0x01 becomes 0x80 and 0xC0 becomes 0x03.
std::uint8_t Reversed(std::uint8_t byte)
{
    byte = std::uint8_t((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = std::uint8_t((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return std::uint8_t((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

} // namespace

TGlyphPacker::TGlyphPacker(const TGlyFont& font, bool inkIsOne, TByteLayout layout, TBitOrder bitOrder)
    : FFont(font)
    , FInkIsOne(inkIsOne)
    , FLayout(layout)
    , FBitOrder(bitOrder)
{
    const std::size_t width = std::size_t(font.Width());
    const std::size_t height = std::size_t(font.Height());
    if (layout == blRows) {
        FBytesPerLine = font.RowBytes();
        FBytesPerGlyph = FBytesPerLine * height;
    } else {
        FBytesPerLine = width;
        // One byte per column per page of eight rows: a 5 x 10 glyph has 2 pages, which makes 10
        // bytes.
        FBytesPerGlyph = width * ((height + 7) / 8);
    }
    const char set = inkIsOne ? '#' : '.';
    const char clear = inkIsOne ? '.' : '#';
    // Entry [byte][i] is the character for bit i counted from the top, so a whole byte of a row
    // maps to eight characters.
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned i = 0; i < 8; ++i)
            FPreviewChars[byte][i] = (byte << i) & 0x80 ? set : clear;
    const unsigned rest = unsigned(width % 8);
    // Keeps only the real pixels of a row's last byte: width 10 leaves 2, which gives 0xC0.
    FLastMask = std::uint8_t(rest == 0 ? 0xFF : 0xFF << (8 - rest));
}

void TGlyphPacker::Pack(std::size_t glyph, std::uint8_t* out) const
{
    const std::uint8_t* bits = FFont.Glyph(glyph);
    const int width = FFont.Width();
    const int height = FFont.Height();
    if (FLayout == blRows) {
        const std::size_t rowBytes = FFont.RowBytes();
        for (int y = 0; y < height; ++y) {
            for (std::size_t b = 0; b < rowBytes; ++b) {
                std::uint8_t byte = *bits++;
                if (!FInkIsOne)
                    byte = std::uint8_t(~byte & (b + 1 == rowBytes ? FLastMask : 0xFF));
                *out++ = FBitOrder == boMsb ? byte : Reversed(byte);
            }
        }
        return;
    }
    for (int page = 0; page < (height + 7) / 8; ++page) {
        for (int x = 0; x < width; ++x) {
            unsigned byte = 0;
            for (int i = 0; i < 8; ++i) {
                const int y = page * 8 + i;
                // Bit i of a page byte is row page * 8 + i; rows past the height stay 0 in the
                // last page.
                if (y < height && FFont.Pixel(glyph, x, y) == FInkIsOne)
                    byte |= FBitOrder == boMsb ? 0x80u >> i : 1u << i;
            }
            *out++ = std::uint8_t(byte);
        }
    }
}

void TGlyphPacker::Preview(std::size_t glyph, int y, char* out) const
{
    // Eight characters per byte from a table: a preview is most of a C header.
    const std::uint8_t* row = FFont.Glyph(glyph) + std::size_t(y) * FFont.RowBytes();
    const std::size_t width = std::size_t(FFont.Width());
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8)
        std::memcpy(out + x, FPreviewChars[*row++].data(), 8);
    if (x < width)
        std::memcpy(out + x, FPreviewChars[*row].data(), width - x);
}

std::string TGlyphPacker::LayoutNote() const
{
    const std::string bit = FBitOrder == boMsb ? "most" : "least";
    if (FLayout == blRows)
        return "Each glyph is " + std::to_string(FFont.Height()) + " pixel rows of " + std::to_string(FBytesPerLine)
            + (FBytesPerLine == 1 ? " byte" : " bytes") + ", the left pixel first, in the " + bit + " significant bit.";
    const int pages = (FFont.Height() + 7) / 8;
    return "Each glyph is " + std::to_string(pages) + (pages == 1 ? " page" : " pages") + " of "
        + std::to_string(FFont.Width()) + " vertical bytes, a byte 8 pixel rows of one column, the top pixel in the "
        + bit + " significant bit, pages from the top.";
}

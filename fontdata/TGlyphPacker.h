#pragma once

#include "TExportOptions.h"
#include "TGlyFont.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Turns a glyph into the bytes of a byte layout and bit order, a set bit
// for each pixel of ink.
class TGlyphPacker {
public:
    TGlyphPacker(const TGlyFont& font, bool inkIsOne, TByteLayout layout, TBitOrder bitOrder);

    std::size_t BytesPerGlyph() const { return FBytesPerGlyph; }
    // Bytes in one line of the layout: a pixel row, or a page of 8 rows.
    std::size_t BytesPerLine() const { return FBytesPerLine; }
    void Pack(std::size_t glyph, std::uint8_t* out) const;
    // Pixel row y of a glyph drawn as Width characters, "#" for ink and
    // "." for the rest.
    void Preview(std::size_t glyph, int y, char* out) const;
    // What the layout is, for the leading comments, in one sentence.
    std::string LayoutNote() const;

private:
    const TGlyFont& FFont;
    bool FInkIsOne;
    TByteLayout FLayout;
    TBitOrder FBitOrder;
    std::size_t FBytesPerLine;
    std::size_t FBytesPerGlyph;
    std::uint8_t FLastMask;
    // The preview of each byte value.
    std::array<std::array<char, 8>, 256> FPreviewChars;
};

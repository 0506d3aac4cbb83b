#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The glyphs of a .gly text, packed: each glyph is Height rows of
// RowBytes() bytes, the left pixel in the most significant bit of the first
// byte, a set bit for the character "1". Padding bits right of the last
// pixel are 0.
class TGlyFont {
public:
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::size_t Count() const { return FCount; }
    // The header's own texts: the bitmap named on line 3 (after the prefix)
    // and line 5 as it stands.
    const std::string& SourceFileName() const { return FSourceFileName; }
    const std::string& HeightText() const { return FHeightText; }

    std::size_t RowBytes() const { return (std::size_t(FWidth) + 7) / 8; }
    std::size_t GlyphBytes() const { return RowBytes() * std::size_t(FHeight); }
    const std::uint8_t* Glyph(std::size_t index) const { return FBits.data() + index * GlyphBytes(); }
    bool Pixel(std::size_t glyph, int x, int y) const
    {
        return (Glyph(glyph)[std::size_t(y) * RowBytes() + std::size_t(x) / 8] >> (7 - x % 8)) & 1;
    }
    // How many pixels of the whole font are "1".
    std::uint64_t OneCount() const;

    void SetHeader(std::string sourceFileName, std::string heightText, int height);
    // The width is fixed by the first glyph row; 1 to 65535 pixels.
    void SetWidth(int width);
    // Room for one more glyph, all 0; gives its bytes.
    std::uint8_t* AddGlyph();

private:
    int FWidth = 0;
    int FHeight = 0;
    std::size_t FCount = 0;
    std::string FSourceFileName;
    std::string FHeightText;
    std::vector<std::uint8_t> FBits;
};

/*
 * Makes reproducible glyph pictures for the tests. SampleInk reads glyphs of the loaded sample
 * sheet, and Noise hashes a glyph and position into 0..n-1. Cells and MonoCells hand a per-cell
 * callback to SheetFixtures and number the cells column by column.
 */
#include "GlyphSheets.h"

#include "SheetFixtures.h"
#include "TBitmap.h"

#include <memory>

namespace GlyphSheets {

bool SampleInk(int k, int x, int y)
{
    static const std::unique_ptr<TPicture> sample = SheetFixtures::SampleSheet();
    const TBitmap* const bitmap = sample->AsBitmap();
    // Glyph k lies in cell column (k % 128) / 8 and cell row k % 8 of 8 x 16 cells, so k = 33
    // reads from x 32, y 16.
    return (bitmap->Pixel((k % 128) / 8 * 8 + x, (k % 8) * 16 + y) & 0xFFFFFF) != 0;
}

unsigned Noise(unsigned glyph, unsigned x, unsigned y, unsigned n)
{
    unsigned h = glyph * 0x9E3779B1u ^ x * 0x85EBCA77u ^ y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h % n;
}

std::unique_ptr<TPicture> Cells(
    int across, int down, int width, int height, const TCellColour& colour, int marginRight, int marginBelow)
{
    return SheetFixtures::TrueColour(
        across * width + marginRight, down * height + marginBelow, pf24bit, [=](int x, int y) {
            const int column = x / width;
            const int row = y / height;
            if (column >= across || row >= down)
                return clBlack;
            return colour(column * down + row, x % width, y % height);
        });
}

std::unique_ptr<TPicture> MonoCells(int across, int down, int width, int height, const TCellInk& ink)
{
    return SheetFixtures::Indexed(across * width, down * height, pf1bit, {clBlack, clWhite},
        [=](int x, int y) { return ink((x / width) * down + y / height, x % width, y % height) ? 1u : 0u; });
}

} // namespace GlyphSheets

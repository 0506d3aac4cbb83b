#pragma once

#include "TColor.h"
#include "TPicture.h"

#include <functional>
#include <memory>

// Sheets of glyph-like cells for the checks and the cell-size guess, made
// from the 8 x 16 glyphs of the sample sheet or from a fixed pseudo-random
// sequence, so that every run sees the same pictures.
namespace GlyphSheets {

// Pixel x, y of glyph k (0..127) of the sample sheet: true where it is not black.
bool SampleInk(int k, int x, int y);

// A deterministic value in 0..n-1 for a glyph and a position.
unsigned Noise(unsigned glyph, unsigned x, unsigned y, unsigned n);

// 24 bits, cells across x down of width x height, column by column as
// the conversion numbers them; colour(k, x, y) inside cell k. Pixels outside
// the cells (margin right and below) are black.
using TCellColour = std::function<TColor(int glyph, int x, int y)>;
std::unique_ptr<TPicture> Cells(
    int across, int down, int width, int height, const TCellColour& colour, int marginRight = 0, int marginBelow = 0);

// The same as a one-bit sheet (black and white palette): true is white.
using TCellInk = std::function<bool(int glyph, int x, int y)>;
std::unique_ptr<TPicture> MonoCells(int across, int down, int width, int height, const TCellInk& ink);

} // namespace GlyphSheets

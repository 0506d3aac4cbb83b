#pragma once

#include "TBitmap.h"

// The benchmarks' glyph sheet: one bit, width x height pixels of cell x cell
// glyph-like cells, a blank (black) frame round random white dots, the same
// pixels on every run. 4096 x 4096 of 16 x 16 is the whole Unicode plane.
void MakeGlyphPlane(TBitmap& bitmap, int width = 4096, int height = 4096, int cell = 16);

// Writes a one-bit font sheet for the benchmarks: WIDTH x HEIGHT pixels of
// CELL x CELL glyph-like cells (a frame of black, strokes of white).
//   make-glyph-sheet OUT.bmp [WIDTH HEIGHT CELL]

#include "BenchSheets.h"
#include "EPlatformError.h"
#include "TBitmap.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: make-glyph-sheet OUT.bmp [WIDTH HEIGHT CELL]\n");
        return 2;
    }
    const int width = argc == 5 ? std::atoi(argv[2]) : 4096;
    const int height = argc == 5 ? std::atoi(argv[3]) : 4096;
    const int cell = argc == 5 ? std::atoi(argv[4]) : 16;
    if (width <= 0 || height <= 0 || cell <= 0) {
        std::fprintf(stderr, "make-glyph-sheet: sizes must be positive\n");
        return 2;
    }
    try {
        TBitmap bitmap;
        MakeGlyphPlane(bitmap, width, height, cell);
        bitmap.SaveToFile(argv[1]);
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "make-glyph-sheet: %s\n", error.what());
        return 1;
    }
    return 0;
}

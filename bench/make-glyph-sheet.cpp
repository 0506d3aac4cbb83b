// Writes a one-bit font sheet for the benchmarks: WIDTH x HEIGHT pixels of
// CELL x CELL glyph-like cells (a frame of black, strokes of white).
//   make-glyph-sheet OUT.bmp [WIDTH HEIGHT CELL]

#include "EPlatformError.h"
#include "TBitmap.h"

#include <cstdint>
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
        bitmap.SetPixelFormat(pf1bit);
        bitmap.SetSize(width, height);
        bitmap.SetPalette({clBlack, clWhite});
        std::uint32_t seed = 0x2545F491;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int cx = x % cell;
                const int cy = y % cell;
                const bool frame = cx == 0 || cy == 0 || cx == cell - 1 || cy == cell - 1;
                if (!frame && (seed >> 29) < 3)
                    row[x >> 3] |= std::uint8_t(0x80u >> (x & 7));
            }
        }
        bitmap.SaveToFile(argv[1]);
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "make-glyph-sheet: %s\n", error.what());
        return 1;
    }
    return 0;
}

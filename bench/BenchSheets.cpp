/*
 * Fills a one-bit sheet with the same pixels on every run: each pixel steps a linear congruential
 * generator from a fixed seed, and pixels inside each cell's one-pixel frame may be set white.
 */
#include "BenchSheets.h"

#include <cstdint>

void MakeGlyphPlane(TBitmap& bitmap, int width, int height, int cell)
{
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
            // The seed's top three bits are below 3 for 3 of their 8 values, so about 3 in 8 inner
            // pixels are set; pixel x is bit 7 - x % 8 of byte x / 8.
            if (!frame && (seed >> 29) < 3)
                row[x >> 3] |= std::uint8_t(0x80u >> (x & 7));
        }
    }
}

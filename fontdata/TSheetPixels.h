#pragma once

#include "TBitmap.h"
#include "TColor.h"
#include "TPackedRow.h"

#include <array>
#include <cstdint>

// Whole rows of a bitmap as palette indices or colours, read straight from
// the stored rows per pixel format. Colours are plain (red in the low byte);
// a palette index past the palette reads black, as the conversion reads it.
class TSheetPixels {
public:
    explicit TSheetPixels(const TBitmap& bitmap);

    int Width() const { return FBitmap.Width(); }
    int Height() const { return FBitmap.Height(); }
    // 1, 4 and 8 bits: pixels are indices into IndexColour.
    bool Indexed() const { return FIndexed; }
    TColor IndexColour(unsigned index) const { return FIndexColours[index & 0xFF]; }

    // Width() indices of row y; palette formats only.
    void ReadIndices(int y, std::uint8_t* out) const;
    // Width() colours of row y, any format.
    void ReadColours(int y, TColor* out) const;

private:
    const TBitmap& FBitmap;
    bool FIndexed = false;
    std::array<TColor, 256> FIndexColours{};
    // The eight indices of each byte of a one-bit row, leftmost first.
    TPieceTable<1, std::uint8_t> FBitIndices;
};

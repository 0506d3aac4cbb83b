#pragma once

#include "TColor.h"

class TBitmap;
class TCanvas;

// The device context of a drawing surface, for the block operations of
// RasterOps.h.
using HDC = TCanvas*;

// The drawing surface of one bitmap, owned by it (TBitmap::Canvas()). It
// keeps the device state that block copies use: the background and text
// colours, as they were set (system colours are resolved and the
// palette-relative marker dropped only when a copy uses them).
class TCanvas {
public:
    static constexpr TColor DefaultBkColor = clWhite;
    static constexpr TColor DefaultTextColor = clBlack;

    explicit TCanvas(TBitmap& bitmap);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBitmap& Bitmap() const { return FBitmap; }
    HDC Handle() { return this; }

    // The device colours; see GetBkColor and SetBkColor.
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor color) { FBkColor = color; }
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor color) { FTextColor = color; }

private:
    TBitmap& FBitmap;
    TColor FBkColor = DefaultBkColor;
    TColor FTextColor = DefaultTextColor;
};

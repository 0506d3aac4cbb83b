#pragma once

#include "TColor.h"
#include "TRect.h"

class TBitmap;
class TCanvas;

// The device context of a drawing surface, for the block operations of
// RasterOps.h.
using HDC = TCanvas*;

// The drawing surface of one bitmap, owned by it (TBitmap::Canvas()). Besides
// the brush it keeps the device state that block copies use: the background
// and text colours. Every drawing fires the bitmap's change notification.
// Colours are used as red, green and blue: system colours are resolved and
// the palette-relative marker is dropped.
class TCanvas {
public:
    static constexpr TColor DefaultBrushColor = clWhite;
    static constexpr TColor DefaultBkColor = clWhite;
    static constexpr TColor DefaultTextColor = clBlack;

    explicit TCanvas(TBitmap& bitmap);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBitmap& Bitmap() const { return FBitmap; }
    HDC Handle() { return this; }

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor color) { FBrushColor = color; }

    // The device colours as they were set; see GetBkColor and SetBkColor.
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor color) { FBkColor = color; }
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor color) { FTextColor = color; }

    // Fills the rectangle, cut at the bitmap's bounds, with the brush colour.
    void FillRect(const TRect& rect);
    // Copies the bitmap unscaled with its top-left corner at (x, y).
    void Draw(int x, int y, const TBitmap* bitmap);
    // Copies the source rectangle of the bitmap onto the destination
    // rectangle (scaled to it when the sizes differ); each copied pixel whose
    // source pixel equals the colour takes the brush colour instead. The
    // bitmap may be the one this surface draws on.
    void BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& source, TColor color);

private:
    TBitmap& FBitmap;
    TColor FBrushColor = DefaultBrushColor;
    TColor FBkColor = DefaultBkColor;
    TColor FTextColor = DefaultTextColor;
};

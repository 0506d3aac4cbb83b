#include "TCanvas.h"

#include "TBitmap.h"

#include <algorithm>
#include <vector>

namespace {

// The part of rect that lies within a bitmap of width x height.
TRect Clip(const TRect& rect, int width, int height)
{
    TRect r{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width),
            std::min(rect.Bottom, height)};
    if (r.Right < r.Left)
        r.Right = r.Left;
    if (r.Bottom < r.Top)
        r.Bottom = r.Top;
    return r;
}

} // namespace

TCanvas::TCanvas(TBitmap& bitmap)
    : FBitmap(bitmap)
{
}

void TCanvas::FillRect(const TRect& rect)
{
    const TRect r = Clip(rect, FBitmap.Width(), FBitmap.Height());
    const TColor brush = ColorToRGB(FBrushColor);
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            FBitmap.SetPixel(x, y, brush);
    FBitmap.Changed();
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    BrushCopy(Rect(x, y, x + bitmap->Width(), y + bitmap->Height()), bitmap,
              Rect(0, 0, bitmap->Width(), bitmap->Height()), clInvalid);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& source, TColor color)
{
    if (!bitmap)
        return;
    const int dw = dest.Width();
    const int dh = dest.Height();
    const int sw = source.Width();
    const int sh = source.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const TRect r = Clip(dest, FBitmap.Width(), FBitmap.Height());
    if (r.Width() == 0 || r.Height() == 0)
        return;
    // clInvalid never equals a pixel read, so Draw replaces nothing.
    const TColor key = color == clInvalid ? clInvalid : ColorToRGB(color);
    const TColor brush = ColorToRGB(FBrushColor);
    // Read everything first: the bitmap may be the one drawn on.
    std::vector<TColor> pixels(std::size_t(r.Width()) * std::size_t(r.Height()));
    std::size_t i = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const int sy = source.Top + int((long long)(y - dest.Top) * sh / dh);
        for (int x = r.Left; x < r.Right; ++x) {
            const int sx = source.Left + int((long long)(x - dest.Left) * sw / dw);
            const TColor c = bitmap->Pixel(sx, sy);
            pixels[i++] = c;
        }
    }
    i = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            const TColor c = pixels[i++];
            // Pixels outside the source bitmap leave the surface as it was.
            if (c == clInvalid)
                continue;
            FBitmap.SetPixel(x, y, c == key ? brush : c);
        }
    }
    FBitmap.Changed();
}

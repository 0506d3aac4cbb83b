/*
 * Gives the device colours of a surface and copies blocks between the bitmaps behind two surfaces.
 * BitBlt first clips the block to both bitmaps, then converts each source pixel into the
 * destination's depth and stores it in a buffer. A second pass combines each buffered value with
 * the destination pixel and writes it back. Changed is called once, after the whole block.
 */
#include "RasterOps.h"

#include "TBitmap.h"
#include "TPackedRow.h"

#include <algorithm>
#include <vector>

namespace {

// The bit of a one-bit pixel: 1 for white, by the bitmap's white index.
unsigned MonoBit(const TBitmap& bitmap, int x, int y)
{
    // The raw bit XOR the white index is 0 for white; the final XOR 1 makes that 1. With palette
    // {white, black} the white index is 0, so a raw 0 reads 1, white.
    return TPackedRow<1>::Get(bitmap.ScanLine(y), std::size_t(x)) ^ bitmap.WhiteIndex() ^ 1u;
}

TColor Combine(DWORD rop, TColor source, TColor dest)
{
    // BitBlt lets through only SRCCOPY and SRCAND; the AND works on the whole value, and the
    // caller keeps bit 0 for one-bit targets or the low 24 bits for colours.
    return rop == SRCAND ? source & dest : source;
}

} // namespace

TColor GetBkColor(HDC dc)
{
    return dc ? dc->BkColor() : clInvalid;
}

TColor SetBkColor(HDC dc, TColor color)
{
    if (!dc)
        return clInvalid;
    const TColor old = dc->BkColor();
    dc->SetBkColor(color);
    return old;
}

TColor SetTextColor(HDC dc, TColor color)
{
    if (!dc)
        return clInvalid;
    const TColor old = dc->TextColor();
    dc->SetTextColor(color);
    return old;
}

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    if (!dest || !source || (rop != SRCCOPY && rop != SRCAND))
        return false;
    TBitmap& target = dest->Bitmap();
    const TBitmap& from = source->Bitmap();

    // Cut the block at both bitmaps' bounds, moving both corners alike.
    int left = 0;
    int top = 0;
    int right = width;
    int bottom = height;
    // With x = -3 and sourceX = 0, left becomes 3: the first three columns would fall left of the
    // destination, so both corners skip them alike.
    left = std::max({left, -x, -sourceX});
    top = std::max({top, -y, -sourceY});
    // Taking the smallest of the three keeps x + k inside the destination and sourceX + k inside
    // the source.
    right = std::min({right, target.Width() - x, from.Width() - sourceX});
    bottom = std::min({bottom, target.Height() - y, from.Height() - sourceY});
    // A block clipped away entirely draws nothing but still counts as success.
    if (right <= left || bottom <= top)
        return true;

    const bool toMono = target.PixelFormat() == pf1bit;
    const bool fromMono = from.PixelFormat() == pf1bit;
    const TColor sourceBk = ColorToRGB(source->BkColor());
    const TColor destBk = ColorToRGB(dest->BkColor());
    const TColor destText = ColorToRGB(dest->TextColor());

    // The source block in the destination's terms, read in full before
    // anything is written: source and dest may be one bitmap.
    std::vector<TColor> block(std::size_t(right - left) * std::size_t(bottom - top));
    std::size_t i = 0;
    for (int j = top; j < bottom; ++j) {
        for (int k = left; k < right; ++k) {
            const int sx = sourceX + k;
            const int sy = sourceY + j;
            TColor c;
            if (toMono)
                c = fromMono ? MonoBit(from, sx, sy) : (from.Pixel(sx, sy) == sourceBk ? 1u : 0u);
            else if (fromMono)
                c = MonoBit(from, sx, sy) ? destBk : destText;
            else
                c = from.Pixel(sx, sy);
            block[i++] = c;
        }
    }

    i = 0;
    for (int j = top; j < bottom; ++j) {
        for (int k = left; k < right; ++k) {
            const int dx = x + k;
            const int dy = y + j;
            const TColor s = block[i++];
            if (toMono) {
                // The target's own bit is read back as 1 for white, so both operands use the same
                // white-is-1 rule whatever the palette order.
                const unsigned bit = Combine(rop, s, MonoBit(target, dx, dy)) & 1u;
                // SetPixel maps clWhite and clBlack back to the right raw bit through the white
                // index.
                target.SetPixel(dx, dy, bit ? clWhite : clBlack);
            } else {
                // Colour targets combine in RGB, and the mask keeps only the red, green and blue
                // bytes of the result.
                target.SetPixel(dx, dy, Combine(rop, s, target.Pixel(dx, dy)) & 0xFFFFFF);
            }
        }
    }
    // Changed is raised once for the whole block rather than for each pixel.
    target.Changed();
    return true;
}

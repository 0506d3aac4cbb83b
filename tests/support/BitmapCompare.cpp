/*
 * Compares two bitmaps first by size, pixel format, row length and palette, then row by row with
 * memcmp, and joins a bitmap's rows into one string with their padding.
 */
#include "BitmapCompare.h"

#include <cstring>

namespace TestSupport {

bool SameBitmap(const TBitmap& a, const TBitmap& b)
{
    // Row lengths are checked before the rows, so memcmp below reads the same number of bytes from
    // both bitmaps.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()
        || a.BytesPerLine() != b.BytesPerLine() || a.Palette() != b.Palette())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), a.BytesPerLine()) != 0)
            return false;
    return true;
}

std::string RowBytes(const TBitmap& bitmap)
{
    std::string bytes;
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), bitmap.BytesPerLine());
    return bytes;
}

} // namespace TestSupport

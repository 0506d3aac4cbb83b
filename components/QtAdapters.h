#pragma once

#include "TColor.h"

#include <QColor>
#include <QImage>

#include <exception>
#include <stdexcept>

class TBitmap;

// Where the platform's colours and bitmaps meet Qt's. Widgets turn a TBitmap
// into a QImage only to paint.

// A colour of any kind (system colours through the table) as Qt's.
QColor ToQColor(TColor color);
// Red, green and blue of an explicit colour as an opaque pixel.
QRgb ToQRgb(TColor rgb);
TColor FromQColor(const QColor& color);

// How a one-bit bitmap's two values become colours in a colour image: by
// its own colour table, or as on a device that draws it, 0 in the device's
// text colour and 1 in its background colour.
struct TOneBitColours {
    bool FromPalette = true;
    TColor Zero = clBlack;
    TColor One = clWhite;

    static TOneBitColours Palette() { return {}; }
    static TOneBitColours Device(TColor text, TColor background) { return {false, text, background}; }
};

// The bitmap in the Qt format nearest its own (one bit, 8-bit indexed, BGR
// or RGB), palette pictures with their colour table (an index past the
// palette reads black); cheap to make, for pictures shown as they are.
QImage ToImage(const TBitmap& bitmap);
// The bitmap as an opaque true-colour image, one-bit pictures by oneBit and
// other palette pictures by their palette. Throws EPlatformError when the
// image cannot be had.
QImage ToRgbImage(const TBitmap& bitmap, const TOneBitColours& oneBit);

// The entry of a paint event: what paint throws goes to report, never out
// of the event; a failure that is no exception is reported as unknownText.
template <class TPaint, class TReport>
void GuardPaint(TPaint&& paint, TReport&& report, const char* unknownText)
{
    try {
        paint();
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        report(std::runtime_error(unknownText));
    }
}

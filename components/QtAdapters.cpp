/*
 * Converts the platform's TColor values to and from Qt colours, and TBitmap pictures to QImage.
 * ToImage keeps the bitmap's own pixel layout, copying rows and attaching a colour table built by
 * ColorTable. ToRgbImage decodes every pixel into 32-bit RGB: it reads true colour directly, gives
 * one-bit pixels two fixed colours when asked, and otherwise looks up each pixel through Pixel().
 */
#include "QtAdapters.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "TBitmap.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

// An index past the palette reads black.
QList<QRgb> ColorTable(const TBitmap& bitmap, int entries)
{
    // Entries beyond the bitmap's palette stay black: a 16-entry table for an 8-colour palette
    // gets 8 black entries.
    QList<QRgb> table(entries, qRgb(0, 0, 0));
    const auto& palette = bitmap.Palette();
    for (int i = 0; i < entries && std::size_t(i) < palette.size(); ++i)
        table[i] = ToQRgb(palette[std::size_t(i)]);
    return table;
}

} // namespace

QColor ToQColor(TColor color)
{
    // ColorToRGB first turns any colour into explicit red, green and blue, the only channels
    // ToQRgb reads.
    return QColor(ToQRgb(ColorToRGB(color)));
}

QRgb ToQRgb(TColor rgb)
{
    return qRgb(int(GetRValue(rgb)), int(GetGValue(rgb)), int(GetBValue(rgb)));
}

TColor FromQColor(const QColor& color)
{
    return RGB(unsigned(color.red()), unsigned(color.green()), unsigned(color.blue()));
}

QImage ToImage(const TBitmap& bitmap)
{
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    if (bitmap.Empty())
        return QImage();
    QImage image;
    switch (bitmap.PixelFormat()) {
    case pf1bit: {
        image = QImage(w, h, QImage::Format_Mono);
        image.setColorTable(ColorTable(bitmap, 2));
        // Copies only as many bytes as both rows hold, since the bitmap's row length may differ
        // from QImage's.
        const std::size_t bytes = std::min<std::size_t>(bitmap.BytesPerLine(), std::size_t(image.bytesPerLine()));
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), bitmap.ScanLine(y), bytes);
        break;
    }
    case pf4bit:
        image = QImage(w, h, QImage::Format_Indexed8);
        image.setColorTable(ColorTable(bitmap, 16));
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = bitmap.ScanLine(y);
            uchar* out = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                out[x] = (x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4);
        }
        break;
    case pf8bit:
        image = QImage(w, h, QImage::Format_Indexed8);
        image.setColorTable(ColorTable(bitmap, 256));
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), bitmap.ScanLine(y), std::size_t(w));
        break;
    case pf24bit:
        image = QImage(w, h, QImage::Format_BGR888);
        // Both keep blue, green, red in memory.
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), bitmap.ScanLine(y), std::size_t(w) * 3);
        break;
    case pf32bit:
        image = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = bitmap.ScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = qRgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
        }
        break;
    }
    return image;
}

QImage ToRgbImage(const TBitmap& bitmap, const TOneBitColours& oneBit)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    // A null image for a non-empty bitmap is reported as out of resources; an empty bitmap returns
    // the null image.
    if (image.isNull() && !bitmap.Empty())
        throw EPlatformError(PlatformMessages::SOutOfResources);
    const TPixelFormat format = bitmap.PixelFormat();
    if (format == pf24bit || format == pf32bit) {
        // True colour rows are blue, green, red: read them directly.
        const int step = format == pf24bit ? 3 : 4;
        for (int y = 0; y < bitmap.Height(); ++y) {
            const std::uint8_t* p = bitmap.ScanLine(y);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < bitmap.Width(); ++x, p += step)
                line[x] = qRgb(p[2], p[1], p[0]);
        }
        return image;
    }
    if (format == pf1bit && !oneBit.FromPalette) {
        const QRgb colours[2] = {ToQRgb(ColorToRGB(oneBit.Zero)), ToQRgb(ColorToRGB(oneBit.One))};
        for (int y = 0; y < bitmap.Height(); ++y) {
            const std::uint8_t* p = bitmap.ScanLine(y);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < bitmap.Width(); ++x)
                line[x] = colours[(p[x >> 3] >> (7 - (x & 7))) & 1];
        }
        return image;
    }
    // Other palette pictures, and one-bit ones read by their palette, are looked up pixel by
    // pixel.
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x)
            line[x] = ToQRgb(bitmap.Pixel(x, y));
    }
    return image;
}

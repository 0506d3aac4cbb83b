/*
 * Builds an uncompressed BMP image in memory and can save it to a file. Encode writes a 14-byte
 * file header and a 40-byte info header, then a colour table for depths of 8 bits or fewer, then
 * the rows copied one stride at a time. Rows are bottom-up or top-down as the caller chooses.
 * SaveToFile passes Encode's bytes to TAtomicFile and commits them.
 */
#include "BmpWriter.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "SysUtils.h"
#include "TAtomicFile.h"
#include "TBitmap.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;

void Put16(std::uint8_t* p, unsigned value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

} // namespace

std::vector<std::uint8_t> TBmpWriter::Encode(const TBitmap& bitmap, bool topDown)
{
    // An empty bitmap has no picture to write: it gives an empty file, which
    // the reader loads back as an empty bitmap.
    if (bitmap.Empty())
        return {};

    const TPixelFormat format = bitmap.PixelFormat();
    const int bits = TBitmap::BitsPerPixel(format);
    std::size_t colours = 0;
    // The table is clamped to what the depth can index. A 4-bit bitmap with 20 palette entries
    // writes 16, and one with an empty palette writes 1.
    if (bits <= 8) {
        // Always at least one entry, so that every index outside the table
        // reads black as it does in memory.
        const std::size_t limit = std::size_t(1) << bits;
        colours = bitmap.Palette().size();
        if (colours > limit)
            colours = limit;
        if (colours == 0)
            colours = 1;
    }

    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const std::size_t stride = bitmap.BytesPerLine();
    const std::size_t imageSize = stride * std::size_t(height);
    // For 8 bits with 256 colours, the pixels start at 14 + 40 + 1024 = 1078.
    const std::size_t offBits = FileHeaderSize + InfoHeaderSize + colours * 4;
    const std::size_t fileSize = offBits + imageSize;

    std::vector<std::uint8_t> out;
    try {
        // Zero-filling leaves every header field not set below at 0, and also the fourth byte of
        // each table entry.
        out.assign(fileSize, 0);
    } catch (const std::bad_alloc&) {
        throw EPlatformError(PlatformMessages::SOutOfResources);
    }

    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, std::uint32_t(fileSize));
    Put32(p + 10, std::uint32_t(offBits));

    std::uint8_t* info = p + FileHeaderSize;
    Put32(info + 0, InfoHeaderSize);
    Put32(info + 4, std::uint32_t(width));
    Put32(info + 8, std::uint32_t(topDown ? -height : height));
    Put16(info + 12, 1);
    Put16(info + 14, unsigned(bits));
    Put32(info + 16, 0);
    Put32(info + 20, std::uint32_t(imageSize));
    Put32(info + 32, std::uint32_t(colours));

    std::uint8_t* table = info + InfoHeaderSize;
    const std::vector<TColor>& palette = bitmap.Palette();
    // Table entries beyond the palette's size stay zero (black), such as the single forced entry
    // of an empty palette.
    for (std::size_t i = 0; i < colours && i < palette.size(); ++i) {
        const TColor c = palette[i];
        table[i * 4 + 0] = std::uint8_t(GetBValue(c));
        table[i * 4 + 1] = std::uint8_t(GetGValue(c));
        table[i * 4 + 2] = std::uint8_t(GetRValue(c));
    }

    // The bitmap keeps BMP row padding, so every row is one copy.
    std::uint8_t* pixels = p + offBits;
    for (int y = 0; y < height; ++y) {
        const int fileRow = topDown ? y : height - 1 - y;
        std::memcpy(pixels + std::size_t(fileRow) * stride, bitmap.ScanLine(y), stride);
    }
    return out;
}

void TBmpWriter::SaveToFile(const std::string& fileName, const TBitmap& bitmap, bool topDown)
{
    // Encoding happens before the file object exists, so an out-of-resources error throws before
    // anything is opened.
    const std::vector<std::uint8_t> bytes = Encode(bitmap, topDown);
    TAtomicFile file(fileName);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

/*
 * Builds test pictures in memory and the text a finished conversion should give for them.
 * TrueColour and Indexed fill a fresh picture's bitmap row by row through ScanLine, calling a
 * per-pixel callback. Reference reads any picture back through Pixel, one cell column after
 * another, and puts Header's five lines in front. Binary and SampleSheet supply bit strings and
 * the stored sample picture.
 */
#include "SheetFixtures.h"

namespace SheetFixtures {

std::unique_ptr<TPicture> TrueColour(int width, int height, TPixelFormat format, const TColourAt& colour)
{
    auto picture = std::make_unique<TPicture>();
    TBitmap& bitmap = picture->Bitmap();
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    // Any format other than pf32bit is written at 3 bytes a pixel.
    const int bytes = format == pf32bit ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const TColor c = colour(x, y);
            std::uint8_t* p = row + std::size_t(x) * bytes;
            // Bytes are stored blue, green, red, so a pixel's colour bypasses any mapping the
            // bitmap would apply.
            p[0] = std::uint8_t(GetBValue(c));
            p[1] = std::uint8_t(GetGValue(c));
            p[2] = std::uint8_t(GetRValue(c));
            if (bytes == 4)
                p[3] = 0xFF;
        }
    }
    return picture;
}

std::unique_ptr<TPicture> Indexed(
    int width, int height, TPixelFormat format, const std::vector<TColor>& palette, const TIndexAt& index)
{
    auto picture = std::make_unique<TPicture>();
    TBitmap& bitmap = picture->Bitmap();
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    bitmap.SetPalette(palette);
    const int bits = TBitmap::BitsPerPixel(format);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // The index is masked to the pixel depth: 1 for one bit, 0xF for four bits.
            const unsigned value = index(x, y) & ((1u << bits) - 1);
            const std::size_t bit = std::size_t(x) * bits;
            // Pixels are packed from the high bit down. A 4-bit pixel at x 3 starts at bit 12, so
            // its shift is 8 - 4 - 4 = 0, the low nibble of byte 1. A 1-bit pixel at x 10 gets
            // shift 5 in byte 1.
            const int shift = 8 - bits - int(bit % 8);
            std::uint8_t& byte = row[bit / 8];
            // The pixel's field is cleared before the value is ORed in, so whatever the row held
            // before does not leak in.
            byte = std::uint8_t((byte & ~(((1u << bits) - 1) << shift)) | (value << shift));
        }
    }
    return picture;
}

std::vector<std::string> Header(const std::string& source, const std::string& glyphs, const std::string& height)
{
    // The first two lines are fixed, and the third prefixes the source. Count and height go in as
    // given, so the tests pass empty strings for runs that end early.
    return {"# Created using Glyphsmith 1.00 by T. Helm", "# See https://glyphcut.org for more info",
        "# Converted from " + source, glyphs, height};
}

std::vector<std::string> Reference(
    const TPicture* picture, int cellWidth, int cellHeight, const std::string& source, const std::string& heightText)
{
    const TBitmap* bitmap = picture ? picture->AsBitmap() : nullptr;
    const int width = bitmap ? bitmap->Width() : 0;
    const int height = bitmap ? bitmap->Height() : 0;
    std::vector<std::string> body;
    int glyphs = 0;
    // Only whole cells are read. A width of 100 with 8-pixel cells gives columns 0..11 and leaves
    // the last 4 pixels out; a null picture gives no cells.
    for (int column = 0; (column + 1) * cellWidth <= width; ++column) {
        for (int cellRow = 0; (cellRow + 1) * cellHeight <= height; ++cellRow) {
            for (int y = cellRow * cellHeight; y < (cellRow + 1) * cellHeight; ++y) {
                std::string row;
                for (int x = column * cellWidth; x < (column + 1) * cellWidth; ++x)
                    row += (bitmap->Pixel(x, y) & 0xFFFFFF) != 0 ? '1' : '0';
                body.push_back(row);
            }
            // Each glyph ends with an empty line, which is counted once per cell.
            body.emplace_back();
            ++glyphs;
        }
    }
    // The header is built after the body, because only then is the glyph count known.
    std::vector<std::string> lines = Header(source, std::to_string(glyphs), heightText);
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// Writes the most significant digit first, padded to digits: Binary(3, 8) gives "00000011".
std::string Binary(unsigned value, int digits)
{
    std::string text;
    for (int i = digits - 1; i >= 0; --i)
        text += ((value >> i) & 1) ? '1' : '0';
    return text;
}

std::unique_ptr<TPicture> SampleSheet()
{
    auto picture = std::make_unique<TPicture>();
    picture->Bitmap().LoadFromFile(std::string(GLYPHCUT_TEST_DATA) + "/sample-sheet-8x16.bmp");
    return picture;
}

} // namespace SheetFixtures

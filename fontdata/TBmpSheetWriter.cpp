/*
 * Lays the glyphs into a one-bit BMP sheet, filling each column of cells from top to bottom before
 * moving on, then encodes the sheet and appends the file bytes. Write checks the sheet's size
 * before building it, then sets a white pixel for each set source bit.
 */
#include "TBmpSheetWriter.h"

#include "BmpWriter.h"
#include "EPlatformError.h"
#include "TBitmap.h"
#include "TOutputBuffer.h"

#include <algorithm>
#include <cstdint>

int TBmpSheetWriter::RowsFor(std::size_t count, int rows)
{
    if (rows > 0)
        return rows;
    // Smallest side whose square reaches the count, then the next divisor: 12 glyphs give 4 rows;
    // 7 give 4, 5, 6, then 7 rows in one column; 0 gives 1.
    std::size_t best = 1;
    while (best * best < count)
        ++best;
    while (best < count && count % best != 0)
        ++best;
    return int(std::max<std::size_t>(best, 1));
}

void TBmpSheetWriter::Write(const TExportJob& job, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    const std::size_t rows = std::size_t(RowsFor(font.Count(), job.Options.Rows));
    // Rounded up, so a last column may be only partly filled.
    const std::size_t columns = (font.Count() + rows - 1) / rows;
    const std::uint64_t sheetWidth = std::uint64_t(columns) * std::uint64_t(font.Width());
    // Rows beyond the glyph count add no height: --rows 10 for 3 glyphs gives a sheet three cells
    // high.
    const std::uint64_t sheetHeight = std::uint64_t(std::min(rows, font.Count())) * std::uint64_t(font.Height());
    // Checked before the bitmap is made: past 32768 pixels a side many BMP
    // readers give up, and 2^30 pixels are already 128 MiB.
    constexpr std::uint64_t Largest = 32768;
    if (sheetWidth > Largest || sheetHeight > Largest || sheetWidth * sheetHeight > (std::uint64_t(1) << 30))
        throw EPlatformError("a sheet of " + std::to_string(sheetWidth) + " x " + std::to_string(sheetHeight)
            + " pixels is too big for a bmp file: choose other --rows");

    TBitmap sheet;
    sheet.SetPixelFormat(pf1bit);
    sheet.SetPalette({clBlack, clWhite});
    sheet.SetSize(int(sheetWidth), int(sheetHeight));
    const std::size_t rowBytes = font.RowBytes();
    for (std::size_t glyph = 0; glyph < font.Count(); ++glyph) {
        // Glyph k sits in column k / rows and row k % rows; with 4 rows, glyph 5 is in column 1,
        // row 1.
        const std::size_t left = (glyph / rows) * std::size_t(font.Width());
        const std::size_t top = (glyph % rows) * std::size_t(font.Height());
        for (int y = 0; y < font.Height(); ++y) {
            const std::uint8_t* source = font.Glyph(glyph) + std::size_t(y) * rowBytes;
            std::uint8_t* target = sheet.ScanLine(int(top) + y);
            for (int x = 0; x < font.Width(); ++x) {
                // Source rows are read left pixel first, from each byte's high bit.
                if ((source[x >> 3] << (x & 7)) & 0x80) {
                    const std::size_t at = left + std::size_t(x);
                    // Sheet rows keep the same high-bit-first order; setting the bit selects
                    // palette index 1, white.
                    target[at >> 3] = std::uint8_t(target[at >> 3] | 0x80 >> (at & 7));
                }
            }
        }
    }
    const std::vector<std::uint8_t> bytes = TBmpWriter::Encode(sheet);
    out.Append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The first byte chooses the cell size (X and Y 1..8), the dispatch mode and
// whether to cancel; the second, at which dispatch. The rest is a BMP file.
// A loaded picture is converted, and the text must be exactly what the
// picture's pixels say, cell by cell in column order.
#include "BmpReader.h"
#include "EPlatformError.h"
#include "FontDataFormat.h"
#include "FuzzBmpHeader.h"
#include "TBitmap.h"
#include "TConvertHost.h"
#include "TFontConverter.h"
#include "TFontText.h"
#include "TPicture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keep each run short. Dispatching before every pixel re-reads the picture
// each time, so that mode gets smaller pictures.
constexpr std::uint64_t MaxPixels = std::uint64_t(1) << 13;
// 1 << 11 is 2048 pixels; above this the per-pixel dispatch mode is switched off, rather than the
// input dropped.
constexpr std::uint64_t MaxPixelsWithEventsBeforeEach = std::uint64_t(1) << 11;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_convert: %s\n", what);
    std::abort();
}

// Hands the converter the fuzzed cell sizes as text and the picture, and collects its output lines
// in Lines. It raises a cancel request on the FCancelAt-th call to ProcessMessages.
class TFuzzHost : public TConvertHost {
public:
    TFuzzHost(const TPicture& picture, unsigned x, unsigned y, unsigned cancelAt)
        : FPicture(picture), FX(std::to_string(x)), FY(std::to_string(y)), FCancelAt(cancelAt)
    {
    }

    std::string XSizeText() override { return FX; }
    std::string YSizeText() override { return FY; }
    std::string SourceFileName() override { return "/fuzz/input.bmp"; }
    const TPicture* Picture() override { return &FPicture; }
    // Returns a pending request and clears it, so each request is taken once; the cancelled-text
    // check relies on this.
    bool TakeCancelRequest() override { return std::exchange(FCancel, false); }
    void SetCancelEnabled(bool enabled) override { FCancelEnabled = enabled; }
    void ClearLines() override { Lines.Clear(); }
    void AppendLines(std::string_view lines) override { Lines.AppendLines(lines); }
    void SetLine(std::size_t index, std::string_view text) override { Lines.SetLine(index, text); }
    // FCancelAt 0 means never. Otherwise it is 1 + data[1], so 1 to 256, and the first dispatch
    // counts as 1.
    void ProcessMessages() override
    {
        if (FCancelAt != 0 && ++FDispatches == FCancelAt)
            FCancel = true;
    }

    bool CancelEnabled() const { return FCancelEnabled; }
    bool CancelPending() const { return FCancel; }

    TFontText Lines;

private:
    const TPicture& FPicture;
    std::string FX;
    std::string FY;
    unsigned FCancelAt;
    unsigned FDispatches = 0;
    bool FCancel = false;
    bool FCancelEnabled = false;
};

char PixelChar(const TBitmap* bitmap, int x, int y)
{
    // Only exact black in the red, green and blue bytes counts as '0'; the top byte is masked off.
    return (bitmap->Pixel(x, y) & 0xFFFFFF) != 0 ? '1' : '0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return -1;
    // Bits 0-2 are the width minus 1, bits 3-5 the height minus 1, bit 6 the mode and bit 7 the
    // cancel. Example: 0x9A gives width 3, height 4, no per-pixel dispatch, and a cancel at
    // dispatch 1 + data[1].
    const unsigned cellWidth = 1 + (data[0] & 7);
    const unsigned cellHeight = 1 + ((data[0] >> 3) & 7);
    bool eventsBeforeEveryPixel = (data[0] & 0x40) != 0;
    const unsigned cancelAt = (data[0] & 0x80) ? 1u + data[1] : 0u;
    data += 2;
    size -= 2;
    // The claimed size is checked before decoding, so slow loads are skipped; -1 keeps the input
    // out of the libFuzzer corpus.
    if (TFuzzBmpHeader::Peek(data, size).Pixels > MaxPixels)
        return -1;

    TPicture picture;
    try {
        TBmpReader::LoadFromBuffer(data, size, picture.Bitmap());
    } catch (const EPlatformError&) {
        // Load failures are the BMP reader's concern and are tested by its own target.
        return 0;
    }
    const TBitmap* bitmap = picture.AsBitmap();
    const int width = bitmap->Width();
    const int height = bitmap->Height();
    // The loaded size is checked again, since the header's claim need not match it.
    if (std::uint64_t(width) * std::uint64_t(height) > MaxPixels)
        return 0;

    if (std::uint64_t(width) * std::uint64_t(height) > MaxPixelsWithEventsBeforeEach)
        eventsBeforeEveryPixel = false;

    // The cancel point is used only in per-pixel dispatch mode; otherwise 0 means no cancel.
    TFuzzHost host(picture, cellWidth, cellHeight, eventsBeforeEveryPixel ? cancelAt : 0);
    TFontConverter converter(host);
    if (eventsBeforeEveryPixel)
        converter.SetDispatchInterval(std::chrono::nanoseconds(0));
    converter.Run();
    // Cancel must be disabled again whether the run finished or was cancelled.
    if (host.CancelEnabled())
        Fail("Cancel left enabled");

    const std::vector<std::string> lines = host.Lines.Lines();
    if (lines.size() < FontDataFormat::HeaderLineCount)
        Fail("header missing");
    if (lines[0] != FontDataFormat::HeaderLine1 || lines[1] != FontDataFormat::HeaderLine2
        || lines[2] != std::string(FontDataFormat::SourcePrefix) + "/fuzz/input.bmp")
        Fail("wrong comment lines");

    const bool cancelled = lines.back() == FontDataFormat::CancelLine;
    if (cancelled && host.CancelPending())
        Fail("the cancel request was not cleared");
    // Integer division drops partial cells; e.g. width 10 with cells 3 wide gives 3 columns.
    const std::size_t columns = std::size_t(width) / cellWidth;
    const std::size_t rows = std::size_t(height) / cellHeight;
    const std::size_t glyphs = columns * rows;
    if (cancelled) {
        if (!lines[3].empty() || !lines[4].empty())
            Fail("a cancelled text has a count");
    } else {
        if (lines[3] != std::to_string(glyphs) || lines[4] != std::to_string(cellHeight))
            Fail("wrong count or height");
        // Example: 6 glyphs 4 rows high give 5 + 6 * 5 = 35 lines.
        if (lines.size() != 5 + glyphs * (cellHeight + 1))
            Fail("wrong number of lines");
    }

    // Every line present must be the pixels of its cell row, in column order.
    const std::size_t body = lines.size() - 5 - (cancelled ? 1 : 0);
    for (std::size_t i = 0; i < body; ++i) {
        const std::string& line = lines[5 + i];
        // Each glyph takes cellHeight pixel rows plus one empty line.
        const std::size_t glyph = i / (cellHeight + 1);
        const std::size_t inGlyph = i % (cellHeight + 1);
        if (glyph >= glyphs)
            Fail("more glyphs than cells");
        if (inGlyph == cellHeight) {
            if (!line.empty())
                Fail("glyph not closed by an empty line");
            continue;
        }
        if (line.size() != cellWidth)
            Fail("row of the wrong width");
        // Glyphs are numbered column by column. With 2 rows, glyph 3 is column 1, row 1; with 3x4
        // cells that gives x0 = 3 and y = 4 + inGlyph.
        const int x0 = int((glyph / rows) * cellWidth);
        const int y = int((glyph % rows) * cellHeight + inGlyph);
        for (unsigned k = 0; k < cellWidth; ++k)
            if (line[k] != PixelChar(bitmap, x0 + int(k), y))
                Fail("row differs from the picture");
    }

    const std::string bytes = host.Lines.Encode();
    std::size_t expected = 0;
    for (const auto& line : lines)
        expected += line.size() + 2;
    // Each line is encoded with CRLF after it, so the bytes total the line sizes plus two per line
    // and end in CRLF.
    if (bytes.size() != expected || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)
        Fail("file bytes do not match the lines");
    return 0;
}

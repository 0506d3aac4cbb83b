#include "TFontConverter.h"

#include "EPlatformError.h"
#include "FontDataFormat.h"
#include "PlatformMessages.h"
#include "SysUtils.h"
#include "TBitmap.h"
#include "TConvertHost.h"
#include "TPicture.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The clock is looked at once per this many pixels: cheap, and still far
// below the dispatch interval.
constexpr unsigned ClockCheckPixels = 256;

// Pending rows are handed to the host at the latest when they grow past this.
constexpr std::size_t MaxPendingBytes = std::size_t(4) << 20;

// Cell sizes are 0..65535; anything else would once have wrapped silently.
std::uint32_t CellSize(const std::string& text)
{
    const std::int32_t value = StrToInt(text);
    if (value < 0 || value > 65535)
        throw EPlatformError(Format(PlatformMessages::SCellSizeRange, text));
    return std::uint32_t(value);
}

// Line 3 must stay one line whatever the file is called: a line break in the
// name would push the glyph count and height off lines 4 and 5.
std::string SourceLine(std::string name)
{
    for (char& c : name)
        if (c == '\n' || c == '\r')
            c = '?';
    return FontDataFormat::SourcePrefix + name;
}

// The picture as the run reads it, taken again after every dispatch because
// the host may change it then.
struct TPixelSource {
    const TBitmap* Bitmap = nullptr;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::array<char, 256> IndexChar{};

    void Take(const TPicture* picture)
    {
        Bitmap = picture ? picture->AsBitmap() : nullptr;
        Width = Bitmap ? Bitmap->Width() : 0;
        Height = Bitmap ? Bitmap->Height() : 0;
        if (Bitmap && Bitmap->PixelFormat() <= pf8bit) {
            const auto& palette = Bitmap->Palette();
            for (std::size_t i = 0; i < IndexChar.size(); ++i)
                IndexChar[i] = (i < palette.size() && (palette[i] & 0xFFFFFF) != 0) ? '1' : '0';
        }
    }

    // Writes count characters for pixels x0.. of row y. A read outside the
    // bitmap fails, and a failed read counts as not black.
    void Read(std::int64_t x0, std::int64_t y, std::uint32_t count, char* out) const
    {
        std::uint32_t i = 0;
        if (Bitmap && y >= 0 && y < Height && x0 < Width) {
            const std::uint32_t inside = std::uint32_t(std::min<std::int64_t>(count, Width - x0));
            const std::uint8_t* row = Bitmap->ScanLine(int(y));
            const std::size_t x = std::size_t(x0);
            switch (Bitmap->PixelFormat()) {
            case pf1bit:
                for (; i < inside; ++i) {
                    const std::size_t px = x + i;
                    out[i] = IndexChar[(row[px >> 3] >> (7 - (px & 7))) & 1];
                }
                break;
            case pf4bit:
                for (; i < inside; ++i) {
                    const std::size_t px = x + i;
                    const unsigned byte = row[px >> 1];
                    out[i] = IndexChar[(px & 1) ? (byte & 0x0F) : (byte >> 4)];
                }
                break;
            case pf8bit:
                for (; i < inside; ++i)
                    out[i] = IndexChar[row[x + i]];
                break;
            case pf24bit:
                for (; i < inside; ++i) {
                    const std::uint8_t* p = row + (x + i) * 3;
                    out[i] = (p[0] | p[1] | p[2]) ? '1' : '0';
                }
                break;
            case pf32bit:
                for (; i < inside; ++i) {
                    const std::uint8_t* p = row + (x + i) * 4;
                    out[i] = (p[0] | p[1] | p[2]) ? '1' : '0';
                }
                break;
            }
        }
        for (; i < count; ++i)
            out[i] = '1';
    }
};

} // namespace

TFontConverter::TFontConverter(TConvertHost& host)
    : FHost(host)
{
}

void TFontConverter::SetDispatchInterval(std::chrono::nanoseconds interval)
{
    FDispatchInterval = interval;
}

void TFontConverter::Run()
{
    TConvertHost& host = FHost;
    host.SetCancelEnabled(true);
    try {
        const std::string xText = host.XSizeText();
        const std::uint32_t cellWidth = CellSize(xText);
        const std::uint32_t cellHeight = CellSize(host.YSizeText());

        host.ClearLines();
        host.AppendLines(std::string(FontDataFormat::HeaderLine1) + '\n' + FontDataFormat::HeaderLine2 + '\n'
            + SourceLine(host.SourceFileName()) + "\n\n\n");

        TPixelSource source;
        const TPicture* picture = host.Picture();
        source.Take(picture);
        const std::int64_t pictureWidth = picture ? picture->Width() : 0;
        if (cellWidth == 0)
            throw EPlatformError(PlatformMessages::SDivByZero);
        const std::int64_t cellColumns = pictureWidth / cellWidth;
        const std::uint64_t cellsTotal = cellHeight == 0 || !picture
            ? 0
            : std::uint64_t(cellColumns) * std::uint64_t(picture->Height() / cellHeight);

        const bool naive = FDispatchInterval.count() <= 0;
        bool& cancelRequested = host.CancelRequested();
        std::string pending;
        std::size_t rowStart = 0;
        std::uint64_t rowCount = 0;
        std::uint64_t cellsDone = 0;
        unsigned untilClockCheck = naive ? 0 : ClockCheckPixels;
        auto lastDispatch = Clock::now();

        // Hands the finished rows to the host; a row being built stays.
        auto handOver = [&] {
            if (rowStart == 0)
                return;
            host.AppendLines(std::string_view(pending.data(), rowStart));
            pending.erase(0, rowStart);
            rowStart = 0;
        };

        for (std::int64_t column = 0; column < cellColumns; ++column) {
            const TPicture* current = host.Picture();
            const std::int64_t pictureHeight = current ? current->Height() : 0;
            if (cellHeight == 0)
                throw EPlatformError(PlatformMessages::SDivByZero);
            const std::int64_t cellRows = pictureHeight / cellHeight;
            for (std::int64_t cellRow = 0; cellRow < cellRows; ++cellRow) {
                for (std::int64_t y = cellRow * cellHeight; y < (cellRow + 1) * cellHeight; ++y) {
                    std::int64_t x = column * cellWidth;
                    const std::int64_t xEnd = x + cellWidth;
                    pending.resize(rowStart + cellWidth + 1);
                    std::size_t built = 0;
                    while (x < xEnd) {
                        if (untilClockCheck == 0) {
                            untilClockCheck = naive ? 1 : ClockCheckPixels;
                            if (naive || Clock::now() - lastDispatch >= FDispatchInterval) {
                                handOver();
                                host.Progress(cellsDone, cellsTotal);
                                host.ProcessMessages();
                                source.Take(host.Picture());
                                lastDispatch = Clock::now();
                            }
                        }
                        // No call leaves the run until the next clock check,
                        // so the request cannot change within these pixels.
                        const std::uint32_t run = std::uint32_t(std::min<std::int64_t>(xEnd - x, untilClockCheck));
                        if (cancelRequested) {
                            cancelRequested = false;
                            pending.resize(rowStart);
                            handOver();
                            host.SetCancelEnabled(false);
                            host.AppendLines(std::string(FontDataFormat::CancelLine) + '\n');
                            return;
                        }
                        source.Read(x, y, run, pending.data() + rowStart + built);
                        built += run;
                        x += run;
                        untilClockCheck -= run;
                    }
                    char* out = pending.data() + rowStart + built;
                    *out = '\n';
                    rowStart += cellWidth + 1;
                    ++rowCount;
                    if (naive || rowStart >= MaxPendingBytes)
                        handOver();
                }
                pending.resize(rowStart + 1);
                pending[rowStart] = '\n';
                ++rowStart;
                ++cellsDone;
            }
        }
        pending.resize(rowStart);
        handOver();
        host.Progress(cellsDone, cellsTotal);

        host.SetCancelEnabled(false);
        const std::string yText = host.YSizeText();
        const std::uint32_t finalHeight = CellSize(yText);
        if (finalHeight == 0)
            throw EPlatformError(PlatformMessages::SDivByZero);
        host.SetLine(FontDataFormat::GlyphCountIndex, std::to_string(rowCount / finalHeight));
        host.SetLine(FontDataFormat::GlyphHeightIndex, yText);
        host.SetLine(0, FontDataFormat::HeaderLine1);
    } catch (...) {
        host.SetCancelEnabled(false);
        throw;
    }
}

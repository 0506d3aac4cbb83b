#include "TConversionRun.h"

#include "CellSizeText.h"
#include "EPlatformError.h"
#include "FontDataFormat.h"
#include "PlatformMessages.h"
#include "TBitmap.h"
#include "TConvertHost.h"
#include "TPackedRow.h"
#include "TPicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The clock is looked at once per this many pixels: cheap, and still far
// below the dispatch interval.
constexpr unsigned ClockCheckPixels = 4096;

// Pending rows are handed to the host at the latest when they grow past this.
constexpr std::size_t MaxPendingBytes = std::size_t(256) << 10;

// Line 3 must stay one line whatever the file is called: a line break in the
// name would push the glyph count and height off lines 4 and 5.
std::string SourceLine(std::string name)
{
    for (char& c : name)
        if (c == '\n' || c == '\r')
            c = '?';
    return FontDataFormat::SourcePrefix + name;
}

} // namespace

// The picture as the run reads it, taken again after every dispatch because
// the host may change it then.
struct TConversionRun::TPixelSource {
    const TBitmap* Bitmap = nullptr;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    TPixelFormat Format = pf24bit;
    // The character of each palette index, and of each whole byte of one-bit
    // (eight pixels) and four-bit (two pixels) rows.
    std::array<char, 256> IndexChar{};
    TPieceTable<1, char> MonoChars;
    TPieceTable<4, char> NibbleChars;

    void Take(const TPicture* picture)
    {
        Bitmap = picture ? picture->AsBitmap() : nullptr;
        Width = Bitmap ? Bitmap->Width() : 0;
        Height = Bitmap ? Bitmap->Height() : 0;
        if (!Bitmap)
            return;
        Format = Bitmap->PixelFormat();
        if (Format <= pf8bit) {
            const auto& palette = Bitmap->Palette();
            for (std::size_t i = 0; i < IndexChar.size(); ++i)
                IndexChar[i] = (i < palette.size() && (palette[i] & 0xFFFFFF) != 0) ? '1' : '0';
        }
        const auto charOf = [this](unsigned index) { return IndexChar[index]; };
        if (Format == pf1bit)
            MonoChars.Fill(charOf);
        else if (Format == pf4bit)
            NibbleChars.Fill(charOf);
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
            switch (Format) {
            case pf1bit:
                MonoChars.Expand(row, x, inside, IndexChar.data(), out);
                i = inside;
                break;
            case pf4bit:
                NibbleChars.Expand(row, x, inside, IndexChar.data(), out);
                i = inside;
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

    // Writes the rows of one cell, each followed by '\n', one after another.
    void ReadCell(std::int64_t x0, std::int64_t y0, std::uint32_t width, std::uint32_t height, char* out) const
    {
        const bool inside = Bitmap && y0 >= 0 && y0 + height <= Height && x0 >= 0 && x0 + width <= Width;
        if (inside && Format == pf1bit && x0 % 8 == 0 && width % 8 == 0) {
            // Whole bytes: eight characters per look-up, no edge to mind.
            const std::size_t firstByte = std::size_t(x0) / 8;
            const std::uint32_t bytes = width / 8;
            for (std::uint32_t r = 0; r < height; ++r) {
                MonoChars.ExpandBytes(Bitmap->ScanLine(int(y0 + r)) + firstByte, bytes, out);
                out[width] = '\n';
                out += width + 1;
            }
            return;
        }
        for (std::uint32_t r = 0; r < height; ++r) {
            Read(x0, y0 + r, width, out);
            out[width] = '\n';
            out += width + 1;
        }
    }
};

// The rows made since the last hand-over: finished lines first, then the row
// being built. Grows without clearing, since every byte is written before use.
class TConversionRun::TPendingRows {
public:
    // Room for `extra` more bytes after the finished lines and the row so far.
    char* Reserve(std::size_t extra)
    {
        const std::size_t need = FFinished + FBuilt + extra;
        if (need > FCapacity) {
            const std::size_t capacity = std::max(need, FCapacity * 2);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            // The first reservation has nothing to copy (and no buffer yet).
            if (FFinished + FBuilt > 0)
                std::memcpy(grown.get(), FData.get(), FFinished + FBuilt);
            FData = std::move(grown);
            FCapacity = capacity;
        }
        return FData.get() + FFinished + FBuilt;
    }
    char* Row() { return FData.get() + FFinished; }
    std::size_t& Built() { return FBuilt; }
    void EndLine(std::size_t length)
    {
        FFinished += length;
        FBuilt = 0;
    }
    std::size_t Finished() const { return FFinished; }
    std::string_view Lines() const { return {FData.get(), FFinished}; }
    // Forgets the finished lines; the row being built moves to the front.
    void Drop()
    {
        std::memmove(FData.get(), FData.get() + FFinished, FBuilt);
        FFinished = 0;
    }

private:
    std::unique_ptr<char[]> FData;
    std::size_t FCapacity = 0;
    std::size_t FFinished = 0;
    std::size_t FBuilt = 0;
};

// Where a run fails, in order: X or Y out of range before the first line;
// X = 0 once the header is out; Y = 0 at the first cell column, or at the
// end when there is none; Y read again at the end, out of range or 0.

TConversionRun::TConversionRun(TConvertHost& host, std::chrono::nanoseconds dispatchInterval)
    : FHost(host)
    , FDispatchInterval(dispatchInterval)
    , FEventsBeforeEveryPixel(dispatchInterval.count() <= 0)
    , FSource(std::make_unique<TPixelSource>())
    , FPending(std::make_unique<TPendingRows>())
{
}

TConversionRun::~TConversionRun() = default;

void TConversionRun::Execute()
{
    FHost.SetCancelEnabled(true);
    try {
        Start();
        for (std::int64_t column = 0; column < FCellColumns; ++column) {
            const std::int64_t cellRows = CellRowsOfColumn();
            for (std::int64_t cellRow = 0; cellRow < cellRows; ++cellRow) {
                if (WholeCellFits())
                    WholeCell(column, cellRow);
                else if (!CellByPixels(column, cellRow))
                    return;
            }
        }
        Finish();
    } catch (...) {
        FHost.SetCancelEnabled(false);
        throw;
    }
}

void TConversionRun::Start()
{
    const std::string xText = FHost.XSizeText();
    FCellWidth = CellSizeFromText(xText);
    FCellHeight = CellSizeFromText(FHost.YSizeText());

    FHost.ClearLines();
    FHost.AppendLines(std::string(FontDataFormat::HeaderLine1) + '\n' + FontDataFormat::HeaderLine2 + '\n'
        + SourceLine(FHost.SourceFileName()) + "\n\n\n");

    const TPicture* picture = FHost.Picture();
    FSource->Take(picture);
    const std::int64_t pictureWidth = picture ? picture->Width() : 0;
    if (FCellWidth == 0)
        throw EPlatformError(PlatformMessages::SDivByZero);
    FCellColumns = pictureWidth / FCellWidth;
    FCellsTotal = FCellHeight == 0 || !picture
        ? 0
        : std::uint64_t(FCellColumns) * std::uint64_t(picture->Height() / FCellHeight);

    FUntilClockCheck = FEventsBeforeEveryPixel ? 0 : ClockCheckPixels;
    FCellPixels = std::uint64_t(FCellWidth) * FCellHeight;
    FCellBytes = std::size_t(FCellHeight) * (FCellWidth + 1) + 1;
    // Hand-overs come when the rows pass MaxPendingBytes: one cell or row more at most.
    if (!FEventsBeforeEveryPixel)
        FPending->Reserve(
            MaxPendingBytes + std::min(MaxPendingBytes, std::max<std::size_t>(FCellBytes, FCellWidth + 2)));
    FLastDispatch = TClock::now();
}

// The picture's height is asked afresh for every cell column.
std::int64_t TConversionRun::CellRowsOfColumn()
{
    const TPicture* current = FHost.Picture();
    const std::int64_t pictureHeight = current ? current->Height() : 0;
    if (FCellHeight == 0)
        throw EPlatformError(PlatformMessages::SDivByZero);
    return pictureHeight / FCellHeight;
}

// A whole cell at once when no dispatch falls inside it: the request cannot
// change then, so one look at it is enough.
bool TConversionRun::WholeCellFits()
{
    return !FEventsBeforeEveryPixel && FCellPixels <= FUntilClockCheck && !CancelTaken();
}

void TConversionRun::WholeCell(std::int64_t column, std::int64_t cellRow)
{
    char* out = FPending->Reserve(FCellBytes);
    FSource->ReadCell(column * FCellWidth, cellRow * FCellHeight, FCellWidth, FCellHeight, out);
    FPending->EndLine(FCellBytes - 1);
    FUntilClockCheck -= unsigned(FCellPixels);
    FRowCount += FCellHeight;
    EndCell();
}

// False when a cancel has ended the run inside the cell.
bool TConversionRun::CellByPixels(std::int64_t column, std::int64_t cellRow)
{
    for (std::int64_t y = cellRow * FCellHeight; y < (cellRow + 1) * FCellHeight; ++y) {
        std::int64_t x = column * FCellWidth;
        const std::int64_t xEnd = x + FCellWidth;
        // The row, its line end and the empty line after a cell.
        FPending->Reserve(std::size_t(FCellWidth) + 2);
        while (x < xEnd) {
            if (FUntilClockCheck == 0)
                ClockCheck();
            // No call leaves the run until the next clock check, so the
            // request cannot change within these pixels.
            const std::uint32_t count = std::uint32_t(std::min<std::int64_t>(xEnd - x, FUntilClockCheck));
            if (CancelTaken()) {
                Cancel();
                return false;
            }
            PixelRun(x, y, count);
            x += count;
        }
        EndRow();
    }
    EndCell();
    return true;
}

void TConversionRun::PixelRun(std::int64_t x, std::int64_t y, std::uint32_t count)
{
    std::size_t& built = FPending->Built();
    FSource->Read(x, y, count, FPending->Row() + built);
    built += count;
    FUntilClockCheck -= count;
}

void TConversionRun::EndRow()
{
    FPending->Row()[FCellWidth] = '\n';
    FPending->EndLine(std::size_t(FCellWidth) + 1);
    ++FRowCount;
    if (FEventsBeforeEveryPixel || FPending->Finished() >= MaxPendingBytes)
        HandOver();
}

// Every cell ends here, whichever way its rows were read.
void TConversionRun::EndCell()
{
    *FPending->Reserve(1) = '\n';
    FPending->EndLine(1);
    ++FCellsDone;
    if (FPending->Finished() >= MaxPendingBytes)
        HandOver();
}

void TConversionRun::ClockCheck()
{
    FUntilClockCheck = FEventsBeforeEveryPixel ? 1 : ClockCheckPixels;
    if (FEventsBeforeEveryPixel || TClock::now() - FLastDispatch >= FDispatchInterval)
        Dispatch();
}

// The host may change the picture while it dispatches.
void TConversionRun::Dispatch()
{
    HandOver();
    FHost.Progress(FCellsDone, FCellsTotal);
    FHost.ProcessMessages();
    FSource->Take(FHost.Picture());
    FLastDispatch = TClock::now();
}

// Hands the finished rows to the host; a row being built stays.
void TConversionRun::HandOver()
{
    if (FPending->Finished() == 0)
        return;
    FHost.AppendLines(FPending->Lines());
    FPending->Drop();
}

bool TConversionRun::CancelTaken()
{
    if (!FCancelTaken)
        FCancelTaken = FHost.TakeCancelRequest();
    return FCancelTaken;
}

// The row being built is dropped; the finished rows stay.
void TConversionRun::Cancel()
{
    FPending->Built() = 0;
    HandOver();
    FHost.SetCancelEnabled(false);
    FHost.AppendLines(std::string(FontDataFormat::CancelLine) + '\n');
}

void TConversionRun::Finish()
{
    HandOver();
    FHost.Progress(FCellsDone, FCellsTotal);

    FHost.SetCancelEnabled(false);
    const std::string yText = FHost.YSizeText();
    const std::uint32_t finalHeight = CellSizeFromText(yText);
    if (finalHeight == 0)
        throw EPlatformError(PlatformMessages::SDivByZero);
    FHost.SetLine(FontDataFormat::GlyphCountIndex, std::to_string(FRowCount / finalHeight));
    FHost.SetLine(FontDataFormat::GlyphHeightIndex, yText);
    FHost.SetLine(0, FontDataFormat::HeaderLine1);
}

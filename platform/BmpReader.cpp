#include "BmpReader.h"

#include "EPlatformError.h"
#include "FileNames.h"
#include "PlatformMessages.h"
#include "SysUtils.h"
#include "TBitmap.h"
#include "TPackedRow.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::size_t FileHeaderSize = 14;

// The compressions this reader knows, by their number in the info header.
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

enum THeaderKind { hkCore, hkWindows, hkOs2 };

[[noreturn]] void Invalid()
{
    throw EPlatformError(PlatformMessages::SInvalidBitmap);
}

[[noreturn]] void ReadError()
{
    throw EPlatformError(PlatformMessages::SReadError);
}

[[noreturn]] void OutOfResources()
{
    throw EPlatformError(PlatformMessages::SOutOfResources);
}

std::uint16_t Get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// One colour channel of a bit-field pixel, scaled to 8 bits. Channels of up to
// 8 bits go through a table; wider ones keep their top 8 bits. A channel whose
// mask is empty reads 0. The mask need not be contiguous: its span counts.
class TChannel {
public:
    explicit TChannel(std::uint32_t mask)
        : FMask(mask)
    {
        if (mask == 0)
            return;
        FShift = unsigned(std::countr_zero(mask));
        FBits = 32 - unsigned(std::countl_zero(mask)) - FShift;
        if (FBits <= 8) {
            const unsigned max = (1u << FBits) - 1;
            for (unsigned v = 0; v <= max; ++v)
                FTable[v] = std::uint8_t((v * 255 + max / 2) / max);
        }
    }

    std::uint8_t Value(std::uint32_t pixel) const
    {
        if (FBits == 0)
            return 0;
        const std::uint32_t v = (pixel & FMask) >> FShift;
        return FBits <= 8 ? FTable[v] : std::uint8_t(v >> (FBits - 8));
    }

private:
    std::uint32_t FMask = 0;
    unsigned FShift = 0;
    unsigned FBits = 0;
    std::uint8_t FTable[256] = {};
};

struct THeader {
    THeaderKind Kind = hkWindows;
    std::uint32_t Size = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool TopDown = false;
    unsigned BitCount = 0;
    std::uint32_t Compression = BI_RGB;
    std::uint32_t ColorsUsed = 0;
    std::uint32_t Masks[3] = {};
};

TPixelFormat TargetFormat(unsigned bitCount)
{
    switch (bitCount) {
    case 1:
        return pf1bit;
    case 2:
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 32:
        return pf32bit;
    default:
        return pf24bit;
    }
}

THeader ReadHeader(const std::uint8_t* data, std::uint64_t size)
{
    THeader h;
    h.Size = Get32(data + FileHeaderSize);
    if (h.Size == 12)
        h.Kind = hkCore;
    else if (h.Size == 40 || h.Size == 52 || h.Size == 56 || h.Size == 108 || h.Size == 124)
        h.Kind = hkWindows;
    else if (h.Size >= 16 && h.Size <= 64 && h.Size % 2 == 0)
        h.Kind = hkOs2;
    else
        Invalid();
    if (FileHeaderSize + h.Size > size)
        ReadError();

    const std::uint8_t* info = data + FileHeaderSize;
    unsigned planes;
    if (h.Kind == hkCore) {
        h.Width = Get16(info + 4);
        h.Height = Get16(info + 6);
        planes = Get16(info + 8);
        h.BitCount = Get16(info + 10);
    } else {
        h.Width = std::int32_t(Get32(info + 4));
        const std::int32_t height = std::int32_t(Get32(info + 8));
        if (height == INT_MIN)
            Invalid();
        h.TopDown = height < 0;
        h.Height = height < 0 ? -std::int64_t(height) : height;
        planes = Get16(info + 12);
        h.BitCount = Get16(info + 14);
        if (h.Size >= 20)
            h.Compression = Get32(info + 16);
        if (h.Size >= 36)
            h.ColorsUsed = Get32(info + 32);
    }

    if (planes != 1)
        Invalid();
    switch (h.BitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Invalid();
    }
    if (h.Width <= 0 || h.Height <= 0)
        Invalid();

    switch (h.Compression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        if (h.BitCount != 8 || h.TopDown)
            Invalid();
        break;
    case BI_RLE4:
        if (h.BitCount != 4 || h.TopDown)
            Invalid();
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        // Number 3 means Huffman coding in the OS/2 headers, which is not read.
        if (h.Kind != hkWindows || h.BitCount < 16)
            Invalid();
        break;
    default:
        Invalid();
    }
    return h;
}

// The run-length data, handed out in bounded pieces: from memory as they
// stand, from a file through a small buffer, so that a load never holds more
// of the file than the commands being decoded. The reader keeps its place
// in a pointer of its own (pixel stores could alias a member).
class TRleInput {
public:
    TRleInput(const std::uint8_t* data, std::size_t size)
        : FStart(data)
        , FEnd(data + size)
    {
    }

    // file stands at the first byte of the data; size bytes follow there.
    TRleInput(std::ifstream& file, std::uint64_t size)
        : FFile(&file)
        , FUnread(size)
        , FBuffer(BufferBytes)
    {
        FStart = FEnd = FBuffer.data();
    }

    const std::uint8_t* Start() const { return FStart; }
    const std::uint8_t* End() const { return FEnd; }
    std::uint64_t Consumed(const std::uint8_t* pos) const { return FDropped + std::uint64_t(pos - FStart); }

    // Makes count bytes readable from pos, which may move (and End() with
    // it); false when the data end first.
    bool Need(const std::uint8_t*& pos, std::size_t count)
    {
        if (std::size_t(FEnd - pos) >= count)
            return true;
        if (!FFile || FUnread == 0)
            return false;
        const std::size_t kept = std::size_t(FEnd - pos);
        FDropped += std::uint64_t(pos - FStart);
        std::memmove(FBuffer.data(), pos, kept);
        const std::size_t fetch = std::size_t(std::min<std::uint64_t>(FBuffer.size() - kept, FUnread));
        if (!FFile->read(reinterpret_cast<char*>(FBuffer.data() + kept), std::streamsize(fetch)))
            ReadError();
        FUnread -= fetch;
        pos = FStart = FBuffer.data();
        FEnd = FStart + kept + fetch;
        return std::size_t(FEnd - pos) >= count;
    }

private:
    // Far more than the longest command (2 + 255 + 1 bytes).
    static constexpr std::size_t BufferBytes = 64 * 1024;

    const std::uint8_t* FStart = nullptr;
    const std::uint8_t* FEnd = nullptr;
    std::ifstream* FFile = nullptr;
    std::uint64_t FUnread = 0;
    // Bytes consumed before FStart.
    std::uint64_t FDropped = 0;
    std::vector<std::uint8_t> FBuffer;
};

// The longest run-length data that a picture of this size can need: every
// pixel of its padded rows moved by a command of its own, none longer than a
// 4-byte delta, each row closed by an end of line, then the end mark. What a
// file holds past it is never read.
std::uint64_t RleBytesNeeded(const THeader& h)
{
    const std::uint64_t rowPixels = (std::uint64_t(h.Width) * h.BitCount + 31) / 32 * 32 / h.BitCount;
    return (rowPixels * 4 + 2) * std::uint64_t(h.Height) + 2;
}

void DecodeRle(TRleInput& in, const THeader& h, TBitmap& bitmap)
{
    const bool four = h.Compression == BI_RLE4;
    const std::int64_t width = h.Width;
    const std::int64_t height = h.Height;
    const std::uint64_t needed = RleBytesNeeded(h);
    std::int64_t x = 0;
    std::int64_t y = 0;
    const std::uint8_t* p = in.Start();
    // In memory all data are there at once: the checks need no call.
    auto need = [&](std::size_t count) { return std::size_t(in.End() - p) >= count || in.Need(p, count); };

    // Pixels past the right edge or the top row are dropped; every step
    // consumes input, so the loop ends with the data at the latest. Data that
    // ends between two commands ends the picture as the end mark would.
    while (y < height && in.Consumed(p) < needed && need(1)) {
        if (!need(2))
            ReadError();
        const unsigned count = p[0];
        const unsigned value = p[1];
        p += 2;
        std::uint8_t* row = bitmap.ScanLine(int(height - 1 - y));
        if (count > 0) {
            const std::int64_t stop = std::min<std::int64_t>(x + count, width);
            if (!four && x < stop) {
                std::memset(row + x, int(value), std::size_t(stop - x));
                x = stop;
            }
            // Four bits: the run's two pixels take turns, first the high one.
            const std::uint8_t pair = std::uint8_t(value);
            for (std::int64_t i = 0; x < stop; ++x, ++i)
                TPackedRow<4>::Set(row, std::size_t(x), TPackedRow<4>::Get(&pair, std::size_t(i & 1)));
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (!need(2))
                ReadError();
            x = std::min<std::int64_t>(x + p[0], width);
            y += p[1];
            p += 2;
        } else {
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!need(bytes))
                ReadError();
            const std::int64_t stop = std::min<std::int64_t>(x + value, width);
            if (!four && x < stop) {
                std::memcpy(row + x, p, std::size_t(stop - x));
                x = stop;
            }
            for (std::int64_t i = 0; x < stop; ++x, ++i)
                TPackedRow<4>::Set(row, std::size_t(x), TPackedRow<4>::Get(p, std::size_t(i)));
            p += bytes;
            // Runs are padded to a whole word; a missing last pad byte is forgiven.
            if ((bytes & 1) && need(1))
                ++p;
        }
    }
}

// A number from a /proc file: the value after "key" (kiB in meminfo), or
// the field at a position (pages in statm); 0 when it cannot be read.
std::uint64_t ProcValue(const char* fileName, const char* key, int field)
{
    std::ifstream file(fileName);
    std::string word;
    for (int i = 0; file >> word;) {
        if (key ? word == key : i++ == field) {
            if (key && !(file >> word))
                return 0;
            return std::strtoull(word.c_str(), nullptr, 10);
        }
    }
    return 0;
}

// What a limit of the process leaves above what it already uses; unlimited
// when there is no limit or the use cannot be told.
std::uint64_t LimitHeadroom(int resource, std::uint64_t used)
{
    struct rlimit limit { };
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || used == 0)
        return UINT64_MAX;
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// The most pixel bytes that a picture may take: half of the memory the
// program can still get, the other half left for the rest of its work (the
// desktop program's view of the picture, a conversion's text). It can get the
// least of what the system reports available without swapping and what its
// address-space and data limits leave. Checked before anything is allocated,
// so that a picture that cannot be held is refused at once instead of
// driving the system out of memory part-way.
std::uint64_t PixelBytesThatFit()
{
    std::uint64_t room = UINT64_MAX;
    if (const std::uint64_t available = ProcValue("/proc/meminfo", "MemAvailable:", 0))
        room = available * 1024;
    else if (const long pages = ::sysconf(_SC_AVPHYS_PAGES); pages > 0)
        room = std::uint64_t(pages) * std::uint64_t(::sysconf(_SC_PAGESIZE));
    const std::uint64_t page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    room = std::min(room, LimitHeadroom(RLIMIT_AS, ProcValue("/proc/self/statm", nullptr, 0) * page));
    room = std::min(room, LimitHeadroom(RLIMIT_DATA, ProcValue("/proc/self/statm", nullptr, 5) * page));
    return room / 2;
}

// Where the parts of a file lie and what they hold, from its headers, all
// checked against the size of the file.
struct TLayout {
    THeader Header;
    bool Bitfields = false;
    bool Indexed = false;
    bool Compressed = false;
    TPixelFormat Format = pf24bit;
    std::vector<TColor> Palette;
    std::uint64_t PixelStart = 0;
    std::uint64_t SourceStride = 0;
    // The bytes of a row without its padding.
    std::uint64_t RowBytes = 0;

    // Uncompressed rows of the bitmap's own depth and padding.
    bool PlainRows() const { return !Compressed && !Bitfields && Header.BitCount != 2 && Header.BitCount != 16; }
    // The uncompressed pixel bytes that the file must hold; the last row may
    // lack its padding.
    std::uint64_t PlainBytes() const { return std::uint64_t(Header.Height - 1) * SourceStride + RowBytes; }
};

// The headers, masks and colour table of every file lie within this many
// bytes from its start, so that these are all a layout needs to be read.
constexpr std::size_t LayoutBytes = 4096;
static_assert(LayoutBytes >= FileHeaderSize + 124 + 16 + 256 * 4);

// data holds the file's first min(fileSize, LayoutBytes) bytes (fileSize > 0).
TLayout ReadLayout(const std::uint8_t* data, std::uint64_t fileSize)
{
    if (fileSize < 2)
        ReadError();
    if (data[0] != 'B' || data[1] != 'M')
        Invalid();
    if (fileSize < FileHeaderSize + 4)
        ReadError();
    const std::uint32_t offBits = Get32(data + 10);
    TLayout l;
    l.Header = ReadHeader(data, fileSize);
    THeader& h = l.Header;
    l.Bitfields = h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS;
    l.Compressed = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;

    // The masks: inside the larger headers, else right after the 40-byte one.
    std::uint64_t tableStart = FileHeaderSize + h.Size;
    if (l.Bitfields) {
        const std::uint8_t* masks = data + FileHeaderSize + 40;
        if (h.Size < 52) {
            const std::uint64_t maskBytes = h.Compression == BI_ALPHABITFIELDS ? 16 : 12;
            if (tableStart + maskBytes > fileSize)
                ReadError();
            tableStart += maskBytes;
        }
        for (int i = 0; i < 3; ++i)
            h.Masks[i] = Get32(masks + 4 * i);
    } else if (h.BitCount == 16) {
        h.Masks[0] = 0x7C00;
        h.Masks[1] = 0x03E0;
        h.Masks[2] = 0x001F;
    }

    // The colour table: biClrUsed entries, else a full one, but never reaching
    // into the pixel data where bfOffBits says they start (short tables).
    l.Indexed = h.BitCount <= 8;
    const std::uint64_t entrySize = h.Kind == hkCore ? 3 : 4;
    std::uint64_t colours = h.ColorsUsed;
    if (l.Indexed) {
        const std::uint64_t limit = std::uint64_t(1) << h.BitCount;
        if (colours > limit)
            Invalid();
        if (colours == 0)
            colours = limit;
    }
    if (offBits >= tableStart) {
        if (l.Indexed && tableStart + colours * entrySize > offBits)
            colours = (offBits - tableStart) / entrySize;
        l.PixelStart = offBits;
    } else {
        l.PixelStart = tableStart + colours * entrySize;
    }
    if (l.Indexed && tableStart + colours * entrySize > fileSize)
        ReadError();
    if (l.PixelStart > fileSize)
        ReadError();

    l.Format = TargetFormat(h.BitCount);
    const std::uint64_t targetStride = TBitmap::StrideFor(int(h.Width), l.Format);
    if (targetStride > TBitmap::MaxPixelBytes / std::uint64_t(h.Height)
        || targetStride * std::uint64_t(h.Height) > PixelBytesThatFit())
        OutOfResources();

    l.SourceStride = (std::uint64_t(h.Width) * h.BitCount + 31) / 32 * 4;
    l.RowBytes = (std::uint64_t(h.Width) * h.BitCount + 7) / 8;
    if (!l.Compressed && l.PlainBytes() > fileSize - l.PixelStart)
        ReadError();

    if (l.Indexed) {
        l.Palette.reserve(std::size_t(colours));
        const std::uint8_t* entry = data + tableStart;
        for (std::uint64_t i = 0; i < colours; ++i, entry += entrySize)
            l.Palette.push_back(RGB(entry[2], entry[1], entry[0]));
    }
    return l;
}

// Gives the bitmap the layout's size, depth and colour table, all pixels 0.
void Allocate(const TLayout& l, TBitmap& bitmap)
{
    bitmap.SetPixelFormat(l.Format);
    bitmap.SetSize(int(l.Header.Width), int(l.Header.Height));
    if (l.Indexed)
        bitmap.SetPalette(l.Palette);
}

// Turns pixels of 2 bits, 16 bits or bit fields into the bitmap's depth.
class TPixelWidener {
public:
    explicit TPixelWidener(const TLayout& l)
        : FBitCount(l.Header.BitCount)
        , FTargetBytes(l.Format == pf32bit ? 4 : 3)
        , FRed(l.Header.Masks[0])
        , FGreen(l.Header.Masks[1])
        , FBlue(l.Header.Masks[2])
    {
    }

    // count pixels of one row from x0, which is a multiple of 4 so that the
    // span starts on a whole byte at every depth; src holds the span's bytes.
    void Span(const std::uint8_t* src, std::uint8_t* row, std::int64_t x0, std::int64_t count) const
    {
        if (FBitCount == 2) {
            for (std::int64_t i = 0; i < count; ++i)
                TPackedRow<4>::Set(row, std::size_t(x0 + i), TPackedRow<2>::Get(src, std::size_t(i)));
            return;
        }
        const unsigned bytes = FBitCount / 8;
        std::uint8_t* dst = row + std::size_t(x0) * FTargetBytes;
        for (std::int64_t i = 0; i < count; ++i, src += bytes, dst += FTargetBytes) {
            std::uint32_t v = src[0] | (std::uint32_t(src[1]) << 8);
            if (bytes > 2)
                v |= std::uint32_t(src[2]) << 16;
            if (bytes > 3)
                v |= std::uint32_t(src[3]) << 24;
            dst[0] = FBlue.Value(v);
            dst[1] = FGreen.Value(v);
            dst[2] = FRed.Value(v);
        }
    }

private:
    unsigned FBitCount;
    unsigned FTargetBytes;
    TChannel FRed;
    TChannel FGreen;
    TChannel FBlue;
};

// pixels holds the file from the layout's PixelStart to its end.
void DecodePixels(const TLayout& l, const std::uint8_t* pixels, std::size_t available, TBitmap& bitmap)
{
    const THeader& h = l.Header;
    if (l.Compressed) {
        TRleInput input(pixels, available);
        DecodeRle(input, h, bitmap);
        return;
    }

    const int height = int(h.Height);
    const int width = int(h.Width);
    auto sourceRow = [&](int y) {
        const int fileRow = h.TopDown ? y : height - 1 - y;
        return pixels + std::size_t(fileRow) * l.SourceStride;
    };

    if (!l.PlainRows()) {
        const TPixelWidener widener(l);
        for (int y = 0; y < height; ++y)
            widener.Span(sourceRow(y), bitmap.ScanLine(y), 0, width);
        return;
    }

    // Same depth, same row padding: one copy per row.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* dst = bitmap.ScanLine(y);
        std::memcpy(dst, sourceRow(y), std::size_t(l.RowBytes));
        if (l.Indexed)
            ClearPackedTail(dst, std::size_t(width), h.BitCount);
    }
}

// Plain rows read straight into the bitmap come in the file's row order;
// this puts them top row first and clears what lies past the width.
void FinishPlainRows(const TLayout& l, TBitmap& bitmap)
{
    const int height = bitmap.Height();
    const std::size_t stride = bitmap.BytesPerLine();
    if (!l.Header.TopDown)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(bitmap.ScanLine(y), bitmap.ScanLine(y) + stride, bitmap.ScanLine(height - 1 - y));
    // The file's row padding came along with the rows; a row holds nothing
    // but the picture, as it does when decoded from memory.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        if (l.Indexed)
            ClearPackedTail(row, std::size_t(l.Header.Width), l.Header.BitCount);
        std::memset(row + l.RowBytes, 0, stride - std::size_t(l.RowBytes));
    }
}

void ReadExactly(std::ifstream& file, std::uint64_t offset, std::uint8_t* out, std::uint64_t count)
{
    if (count == 0)
        return;
    file.seekg(std::streamoff(offset), std::ios::beg);
    if (!file || !file.read(reinterpret_cast<char*>(out), std::streamsize(count)))
        ReadError();
}

// Rows of 2 bits, 16 bits or bit fields, read and widened a span at a time:
// the file's bytes never take more than the span's buffer.
void ReadWidenedRows(std::ifstream& file, const TLayout& l, TBitmap& bitmap)
{
    constexpr std::int64_t SpanPixels = 64 * 1024;
    const THeader& h = l.Header;
    const TPixelWidener widener(l);
    std::vector<std::uint8_t> span(std::size_t((std::min(h.Width, SpanPixels) * h.BitCount + 7) / 8));
    for (std::int64_t fileRow = 0; fileRow < h.Height; ++fileRow) {
        std::uint8_t* row = bitmap.ScanLine(int(h.TopDown ? fileRow : h.Height - 1 - fileRow));
        for (std::int64_t x0 = 0; x0 < h.Width; x0 += SpanPixels) {
            const std::int64_t count = std::min(SpanPixels, h.Width - x0);
            const std::uint64_t offset
                = l.PixelStart + std::uint64_t(fileRow) * l.SourceStride + std::uint64_t(x0) * h.BitCount / 8;
            ReadExactly(file, offset, span.data(), (std::uint64_t(count) * h.BitCount + 7) / 8);
            widener.Span(span.data(), row, x0, count);
        }
    }
}

} // namespace

void TBmpReader::LoadFromFile(const std::string& fileName, TBitmap& target)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        throw EPlatformError(Format(PlatformMessages::SFOpenError, ExpandFileName(fileName)));
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw EPlatformError(Format(PlatformMessages::SFOpenError, ExpandFileName(fileName)));

    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    if (length < 0 || !file)
        ReadError();
    const std::uint64_t size = std::uint64_t(length);
    TBitmap loaded;
    if (size > 0) {
        std::uint8_t head[LayoutBytes] = {};
        ReadExactly(file, 0, head, std::min<std::uint64_t>(size, LayoutBytes));
        const TLayout layout = ReadLayout(head, size);
        Allocate(layout, loaded);
        if (layout.PlainRows() && loaded.BytesPerLine() == layout.SourceStride) {
            // The file's rows have the bitmap's own padding: one read fills it.
            ReadExactly(file, layout.PixelStart, loaded.ScanLine(0), layout.PlainBytes());
            FinishPlainRows(layout, loaded);
        } else if (layout.Compressed) {
            file.seekg(std::streamoff(layout.PixelStart), std::ios::beg);
            if (!file)
                ReadError();
            TRleInput input(file, size - layout.PixelStart);
            DecodeRle(input, layout.Header, loaded);
        } else {
            ReadWidenedRows(file, layout, loaded);
        }
    }
    target.TakeFrom(std::move(loaded));
}

void TBmpReader::LoadFromBuffer(const std::uint8_t* data, std::size_t size, TBitmap& target)
{
    TBitmap loaded;
    if (size > 0) {
        const TLayout layout = ReadLayout(data, size);
        Allocate(layout, loaded);
        DecodePixels(layout, data + layout.PixelStart, std::size_t(size - layout.PixelStart), loaded);
    }
    target.TakeFrom(std::move(loaded));
}

#include "TFontText.h"

#include "FontDataFormat.h"
#include "LargePages.h"
#include "LineEnds.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Streamed: the one piece that is filled, sent and filled again. Big enough
// that the sink sees few calls, small enough to stay in cache.
constexpr std::size_t StreamPieceBytes = std::size_t(1) << 20;
// Kept whole: each new piece holds about as much as all before it, between
// these bounds, and more when one line needs it. The upper bound keeps what
// one append can cost (a new piece, its table of line ends) small, and stays
// below LargePages::Threshold: the first touch of a fresh large page can stall
// for milliseconds while the system gathers one, which the text view's
// appends must not wait for.
constexpr std::size_t MinPieceBytes = std::size_t(1) << 20;
constexpr std::size_t MaxPieceBytes = std::size_t(1) << 20;
// Room in a new piece's table for lines of this many bytes on average, so
// that rows of a glyph eight or more wide never make it grow.
constexpr std::size_t ReservedLineBytes = 10;
// Line starts are kept in 32 bits.
constexpr std::size_t MostIndexedBytes = std::numeric_limits<std::uint32_t>::max();

constexpr std::size_t LineEndBytes = 2;

} // namespace

void TFontText::TFree::operator()(char* data) const
{
    LargePages::Free(data);
}

TFontText::TPiece TFontText::NewPiece(std::size_t capacity)
{
    TPiece piece;
    piece.Data.reset(static_cast<char*>(LargePages::Allocate(capacity)));
    piece.Capacity = capacity;
    return piece;
}

TFontText::TFontText() = default;

TFontText::TFontText(TSink sink, std::string glyphCount, std::string glyphHeight)
    : FSink(std::move(sink))
    , FGlyphCount(std::move(glyphCount))
    , FGlyphHeight(std::move(glyphHeight))
{
}

TFontText::~TFontText() = default;
TFontText::TFontText(TFontText&&) noexcept = default;
TFontText& TFontText::operator=(TFontText&&) noexcept = default;

void TFontText::Clear()
{
    if (Streamed()) {
        if (FBytesSent != 0)
            throw std::logic_error("font data text cleared after it was sent");
        FHead.clear();
        // The buffer stays for the text to come.
        if (!FPieces.empty())
            FPieces.back().Size = 0;
    } else {
        FPieces.clear();
        FFirstLines.clear();
    }
    FLineCount = 0;
    FHeldBytes = 0;
}

TFontText::TPiece& TFontText::Room(std::size_t bytes)
{
    if (!FPieces.empty() && FPieces.back().Capacity - FPieces.back().Size >= bytes)
        return FPieces.back();
    if (Streamed()) {
        if (!FPieces.empty()) {
            Send();
            if (FPieces.back().Capacity >= bytes)
                return FPieces.back();
            FPieces.pop_back();
        }
        FPieces.push_back(NewPiece(std::max(StreamPieceBytes, bytes)));
        return FPieces.back();
    }
    const std::size_t capacity = std::max(bytes, std::clamp(FHeldBytes, MinPieceBytes, MaxPieceBytes));
    if (capacity > MostIndexedBytes)
        throw std::length_error("font data line too long");
    FPieces.push_back(NewPiece(capacity));
    FPieces.back().Ends.reserve(capacity / ReservedLineBytes);
    FFirstLines.push_back(FLineCount);
    return FPieces.back();
}

void TFontText::Send()
{
    TPiece& piece = FPieces.back();
    if (piece.Size == 0)
        return;
    FSink(piece.View());
    FBytesSent += piece.Size;
    FHeldBytes -= piece.Size;
    piece.Size = 0;
}

void TFontText::Flush()
{
    if (Streamed() && !FPieces.empty())
        Send();
}

void TFontText::AppendLines(std::string_view lines)
{
    // Streamed, the header goes line by line, with the count and height
    // known beforehand.
    if (Streamed())
        while (!lines.empty() && FHead.size() < FontDataFormat::HeaderLineCount)
            AppendHeaderLine(lines);
    if (!lines.empty())
        AppendBody(lines);
}

void TFontText::AppendHeaderLine(std::string_view& lines)
{
    const std::size_t end = lines.find('\n');
    std::string line(lines.substr(0, end));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    if (FHead.size() == FontDataFormat::GlyphCountIndex)
        line = FGlyphCount;
    else if (FHead.size() == FontDataFormat::GlyphHeightIndex)
        line = FGlyphHeight;
    AppendBody(line + '\n');
    FHead.push_back(std::move(line));
}

void TFontText::AppendBody(std::string_view lines)
{
    const bool ended = lines.back() == '\n';
    while (!lines.empty()) {
        // The next line fits whole, and two bytes stay free for the end of
        // an unended last line.
        const std::size_t end = lines.find('\n');
        const std::size_t length = end == std::string_view::npos ? lines.size() : end;
        TPiece& piece = Room(length + 2 * LineEndBytes);
        const std::size_t from = piece.Size;
        std::size_t count = 0;
        const TCrLfCopied copied = CopyWithCrLf(lines.data(), lines.size(), piece.Data.get() + from,
            piece.Capacity - from - LineEndBytes, count, Streamed() ? nullptr : &piece.Ends, std::uint32_t(from));
        piece.Size += copied.Written;
        FHeldBytes += copied.Written;
        FLineCount += count;
        lines.remove_prefix(copied.Read);
    }
    if (!ended) {
        TPiece& piece = FPieces.back();
        piece.Data.get()[piece.Size++] = '\r';
        piece.Data.get()[piece.Size++] = '\n';
        if (!Streamed())
            piece.Ends.push_back(std::uint32_t(piece.Size));
        FHeldBytes += LineEndBytes;
        ++FLineCount;
    }
}

std::size_t TFontText::StartOf(const TPiece& piece, std::size_t local)
{
    return local == 0 ? 0 : piece.Ends[local - 1];
}

std::size_t TFontText::TextEndOf(const TPiece& piece, std::size_t local)
{
    return piece.Ends[local] - LineEndBytes;
}

std::size_t TFontText::PieceOf(std::size_t line) const
{
    return std::size_t(std::upper_bound(FFirstLines.begin(), FFirstLines.end(), line) - FFirstLines.begin()) - 1;
}

std::string_view TFontText::LineBytes(std::size_t index) const
{
    if (Streamed())
        return index < FHead.size() ? std::string_view(FHead[index]) : std::string_view();
    if (index >= FLineCount)
        return {};
    const std::size_t at = PieceOf(index);
    const TPiece& piece = FPieces[at];
    const std::size_t local = index - FFirstLines[at];
    const std::size_t start = StartOf(piece, local);
    return piece.View().substr(start, TextEndOf(piece, local) - start);
}

void TFontText::SetLine(std::size_t index, std::string_view text)
{
    if (Streamed()) {
        if (index < FHead.size() && FHead[index] == text)
            return;
        throw std::logic_error("font data line " + std::to_string(index + 1) + " changed after it was written");
    }
    if (index >= FLineCount)
        return;
    const std::size_t at = PieceOf(index);
    TPiece& piece = FPieces[at];
    const std::size_t local = index - FFirstLines[at];
    const std::size_t start = StartOf(piece, local);
    const std::size_t end = TextEndOf(piece, local);
    const std::size_t size = piece.Size - (end - start) + text.size();
    FHeldBytes = FHeldBytes - piece.Size + size;
    if (size > piece.Capacity) {
        if (size > MostIndexedBytes)
            throw std::length_error("font data line too long");
        TPiece bigger = NewPiece(size);
        std::memcpy(bigger.Data.get(), piece.Data.get(), start);
        std::memcpy(bigger.Data.get() + start + text.size(), piece.Data.get() + end, piece.Size - end);
        bigger.Ends = std::move(piece.Ends);
        piece = std::move(bigger);
    } else {
        std::memmove(piece.Data.get() + start + text.size(), piece.Data.get() + end, piece.Size - end);
    }
    std::memcpy(piece.Data.get() + start, text.data(), text.size());
    // The ends from this line on move by the change in length (modulo 2^32,
    // so a shorter line works the same).
    const auto shift = std::uint32_t(text.size() - (end - start));
    for (std::size_t i = local; i < piece.Ends.size(); ++i)
        piece.Ends[i] += shift;
    piece.Size = size;
}

std::vector<std::string> TFontText::Lines() const
{
    if (Streamed())
        return FHead;
    std::vector<std::string> lines;
    lines.reserve(FLineCount);
    for (std::size_t i = 0; i < FLineCount; ++i)
        lines.emplace_back(LineBytes(i));
    return lines;
}

std::string_view TFontText::Piece(std::size_t index) const
{
    return FPieces[index].View();
}

void TFontText::EncodeTo(const TSink& sink) const
{
    for (const TPiece& piece : FPieces)
        if (piece.Size != 0)
            sink(piece.View());
}

std::string TFontText::Encode() const
{
    std::string bytes;
    bytes.reserve(FHeldBytes);
    EncodeTo([&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

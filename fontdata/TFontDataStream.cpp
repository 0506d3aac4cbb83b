/*
 * Streams font data text to a sink through one reusable buffer. AppendLines writes header lines
 * one at a time, putting the given count and height in their places. It then copies body lines in
 * with CR LF ends, flushing to the sink whenever the buffer fills. The buffer is replaced by a
 * larger one only when a single line exceeds it. Once bytes are sent, Clear and any changing
 * SetLine throw, since the sink already holds them.
 */
#include "TFontDataStream.h"

#include "FontDataFormat.h"
#include "LineEnds.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Big enough that the sink sees few calls, small enough to stay in cache.
constexpr std::size_t BufferBytes = std::size_t(1) << 20;

} // namespace

TFontDataStream::TFontDataStream(TSink sink, std::string glyphCount, std::string glyphHeight)
    : FSink(std::move(sink))
    , FGlyphCount(std::move(glyphCount))
    , FGlyphHeight(std::move(glyphHeight))
    , FBuffer(std::make_unique_for_overwrite<char[]>(BufferBytes))
    , FCapacity(BufferBytes)
{
}

void TFontDataStream::Clear()
{
    // Bytes already in the sink cannot be taken back, so restarting is allowed only before the
    // first flush.
    if (FBytesSent != 0)
        throw std::logic_error("font data text cleared after it was sent");
    FHead.clear();
    FSize = 0;
    FLineCount = 0;
}

void TFontDataStream::Flush()
{
    if (FSize == 0)
        return;
    FSink(std::string_view(FBuffer.get(), FSize));
    FBytesSent += FSize;
    FSize = 0;
}

void TFontDataStream::MakeRoom(std::size_t bytes)
{
    if (FCapacity - FSize >= bytes)
        return;
    Flush();
    if (FCapacity >= bytes)
        return;
    // After the flush the buffer is empty, so a larger one can replace it without losing bytes.
    FBuffer = std::make_unique_for_overwrite<char[]>(bytes);
    FCapacity = bytes;
}

void TFontDataStream::Put(std::string_view bytes)
{
    MakeRoom(bytes.size());
    std::memcpy(FBuffer.get() + FSize, bytes.data(), bytes.size());
    FSize += bytes.size();
}

void TFontDataStream::AppendLines(std::string_view lines)
{
    // The header line by line, with the count and height known beforehand.
    while (!lines.empty() && FHead.size() < FontDataFormat::HeaderLineCount) {
        const auto end = lines.find('\n');
        std::string line(lines.substr(0, end));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        // Whatever the input holds at the count and height positions is dropped for the values
        // given at construction.
        if (FHead.size() == FontDataFormat::GlyphCountIndex)
            line = FGlyphCount;
        else if (FHead.size() == FontDataFormat::GlyphHeightIndex)
            line = FGlyphHeight;
        Put(line);
        Put(FontDataFormat::LineEnd);
        FHead.push_back(std::move(line));
        ++FLineCount;
    }
    // Worked out before copying: if the last line has no LF, one line end is added after the loop.
    const bool ended = lines.empty() || lines.back() == '\n';
    while (!lines.empty()) {
        std::size_t count = 0;
        const TCrLfCopied copied = CopyWithCrLf(lines.data(), lines.size(), FBuffer.get() + FSize, FCapacity - FSize, count);
        FSize += copied.Written;
        FLineCount += count;
        lines.remove_prefix(copied.Read);
        if (lines.empty())
            break;
        // The next line does not fit: an empty buffer takes at least it.
        const std::size_t lineEnd = lines.find('\n');
        const std::size_t length = lineEnd == std::string_view::npos ? lines.size() : lineEnd + 1;
        // length counts the LF, and the CR written before it needs one more byte: "0101\n" is 5
        // bytes in and "0101\r\n" is 6 out.
        MakeRoom(length + 1);
    }
    if (!ended) {
        Put(FontDataFormat::LineEnd);
        ++FLineCount;
    }
}

void TFontDataStream::SetLine(std::size_t index, std::string_view text)
{
    if (index < FHead.size() && FHead[index] == text)
        return;
    throw std::logic_error("font data line " + std::to_string(index + 1) + " changed after it was written");
}

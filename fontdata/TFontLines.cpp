/*
 * Keeps font data text in memory: header lines as separate strings, then body lines packed with CR
 * LF ends into blocks from LargePages. AppendLines fills the header until it is full or body lines
 * exist. It then copies through CopyWithCrLf into the last block, opening a block about as large
 * as the body so far when room runs out. Line, Lines and SetLine find body lines by scanning
 * blocks for LFs, and SetLine rebuilds only the block that holds the line. Encode and EncodeTo
 * write the header strings with TFontDataWriter, then pass each block on unchanged.
 */
#include "TFontLines.h"

#include "FontDataFormat.h"
#include "LargePages.h"
#include "LineEnds.h"
#include "TFontDataWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Blocks grow with the text: each new one holds about as much as all before
// it, between these bounds, and more when one hand-over needs it.
constexpr std::size_t MinBlockBytes = std::size_t(1) << 20;
constexpr std::size_t MaxBlockBytes = std::size_t(64) << 20;

} // namespace

void TFontLines::TFree::operator()(char* data) const
{
    LargePages::Free(data);
}

// Capacity stays 0 when the allocation gave nothing, so a failed optional block reports no room.
TFontLines::TBlock TFontLines::NewBlock(std::size_t capacity, bool required)
{
    TBlock block;
    block.Data.reset(static_cast<char*>(LargePages::Allocate(capacity, required)));
    if (block.Data)
        block.Capacity = capacity;
    return block;
}

TFontLines::TFontLines() = default;
TFontLines::~TFontLines() = default;
TFontLines::TFontLines(TFontLines&&) noexcept = default;
TFontLines& TFontLines::operator=(TFontLines&&) noexcept = default;

void TFontLines::Clear()
{
    FHead.clear();
    // The biggest block stays for the next text (and keeps what Reserve made).
    if (!FBody.empty()) {
        auto biggest = std::max_element(FBody.begin(), FBody.end(),
            [](const TBlock& a, const TBlock& b) { return a.Capacity < b.Capacity; });
        TBlock kept = std::move(*biggest);
        kept.Size = 0;
        FBody.clear();
        FBody.push_back(std::move(kept));
    }
    FBodyCount = 0;
    FBodyBytes = 0;
}

void TFontLines::Reserve(std::size_t bytes)
{
    // The two extra bytes match the ones AppendLines keeps free in the last block for a closing
    // line end.
    if (!FBody.empty() && FBody.back().Capacity - FBody.back().Size >= bytes + 2)
        return;
    // Not required: if the memory is missing the block is dropped, and appends fall back to blocks
    // of their own.
    TBlock block = NewBlock(bytes + 2, false);
    if (block.Data)
        FBody.push_back(std::move(block));
}

void TFontLines::AppendLines(std::string_view lines)
{
    // Header lines are taken only while no body line exists, so later text never goes back into
    // the header.
    while (!lines.empty() && FHead.size() < FontDataFormat::HeaderLineCount && FBodyCount == 0) {
        const auto end = lines.find('\n');
        const auto length = end == std::string_view::npos ? lines.size() : end;
        FHead.emplace_back(lines.substr(0, length));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
    if (lines.empty())
        return;

    // Whole lines per block; a block is never copied again once written.
    const bool ended = lines.back() == '\n';
    while (!lines.empty()) {
        const std::size_t room = FBody.empty() ? 0 : FBody.back().Capacity - FBody.back().Size;
        // Two bytes stay free for the line end of an unended last line.
        TCrLfCopied copied;
        // Room of 2 or less holds only the reserved line end, so a new block is needed.
        if (room > 2) {
            TBlock& block = FBody.back();
            copied = CopyWithCrLf(lines.data(), lines.size(), block.Data.get() + block.Size, room - 2, FBodyCount);
            block.Size += copied.Written;
            FBodyBytes += copied.Written;
            lines.remove_prefix(copied.Read);
        }
        if (copied.Read == 0 || !lines.empty()) {
            // At most every byte a line end, plus the two kept free.
            const std::size_t most = lines.size() * 2 + 2;
            // Example: with 3 MiB of body written and 100 bytes left, most is 202 and the new
            // block is 3 MiB; a 40 MiB remainder gets 80 MiB plus 4 bytes.
            FBody.push_back(NewBlock(std::max(most + 2, std::clamp(FBodyBytes, MinBlockBytes, MaxBlockBytes))));
        }
    }
    // The loop stops only after a copy into the last block, which left its two bytes free for this
    // end.
    if (!ended) {
        TBlock& block = FBody.back();
        block.Data.get()[block.Size++] = '\r';
        block.Data.get()[block.Size++] = '\n';
        FBodyBytes += 2;
        ++FBodyCount;
    }
}

bool TFontLines::FindBodyLine(std::size_t index, std::size_t& block, std::size_t& offset) const
{
    if (index >= FBodyCount)
        return false;
    // A linear scan over every LF before the line, so reaching a late line costs time in
    // proportion to the bytes before it.
    for (block = 0; block < FBody.size(); ++block) {
        const std::string_view text = FBody[block].View();
        offset = 0;
        while (offset < text.size()) {
            if (index == 0)
                return true;
            offset = text.find('\n', offset) + 1;
            --index;
        }
    }
    return false;
}

void TFontLines::SetLine(std::size_t index, std::string_view text)
{
    if (index < FHead.size()) {
        FHead[index] = std::string(text);
        return;
    }
    std::size_t block = 0;
    std::size_t offset = 0;
    if (!FindBodyLine(index - FHead.size(), block, offset))
        return;
    // Rebuilds the one block that holds the line.
    TBlock& target = FBody[block];
    const std::string_view old = target.View();
    // end is the CR's position, so the rebuilt block keeps the old CR LF and everything after it.
    const std::size_t end = old.find('\n', offset) - 1;
    std::string rebuilt;
    rebuilt.reserve(old.size() - (end - offset) + text.size());
    rebuilt.append(old.substr(0, offset));
    rebuilt.append(text);
    rebuilt.append(old.substr(end));
    // A fresh block at least as large as the old capacity; moving it into place frees the old
    // block.
    TBlock replacement = NewBlock(std::max(rebuilt.size(), target.Capacity));
    std::memcpy(replacement.Data.get(), rebuilt.data(), rebuilt.size());
    replacement.Size = rebuilt.size();
    FBodyBytes = FBodyBytes - target.Size + replacement.Size;
    target = std::move(replacement);
}

std::size_t TFontLines::Count() const
{
    return FHead.size() + FBodyCount;
}

std::string TFontLines::Line(std::size_t index) const
{
    if (index < FHead.size())
        return FHead[index];
    std::size_t block = 0;
    std::size_t offset = 0;
    if (!FindBodyLine(index - FHead.size(), block, offset))
        return {};
    const std::string_view text = FBody[block].View();
    // find gives the LF; minus 1 drops the CR from the returned text.
    return std::string(text.substr(offset, text.find('\n', offset) - 1 - offset));
}

std::vector<std::string> TFontLines::Lines() const
{
    std::vector<std::string> lines(FHead);
    for (const TBlock& block : FBody) {
        const std::string_view text = block.View();
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.emplace_back(text.substr(start, end - 1 - start));
            start = end + 1;
        }
    }
    return lines;
}

// Header lines count 2 bytes each for the CR LF that Encode adds; body blocks already hold theirs.
std::size_t TFontLines::EncodedSize() const
{
    std::size_t size = 0;
    for (const auto& line : FHead)
        size += line.size() + 2;
    for (const TBlock& block : FBody)
        size += block.Size;
    return size;
}

void TFontLines::EncodeTo(const std::function<void(std::string_view)>& sink) const
{
    std::string head;
    TFontDataWriter writer(head);
    for (const auto& line : FHead)
        writer.WriteLine(line);
    // The whole header goes to the sink as one piece, before the blocks in order.
    if (!head.empty())
        sink(head);
    for (const TBlock& block : FBody)
        if (block.Size != 0)
            sink(block.View());
}

std::string TFontLines::Encode() const
{
    std::string bytes;
    bytes.reserve(EncodedSize());
    EncodeTo([&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

/*
 * Parses a .gly text into a TGlyFont, taking its bytes in pieces of any size. Feed cuts each piece
 * at LF and keeps an unfinished line in FPartial until a later piece or Finish ends it. Line
 * strips one CR, counts the line and routes it by FStage to the header, body, scan or trailing
 * handling. The header sets the count and height, and each body block adds one glyph of Height
 * rows closed by an empty line. Finish judges whether the text stopped at a complete point, and
 * every fault throws through Fail with the file name and the line number.
 */
#include "TGlyReader.h"

#include "EPlatformError.h"
#include "FontDataFormat.h"
#include "PlatformMessages.h"
#include "SysUtils.h"
#include "TFontText.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxGlyphSize = 65535;
// Size of each read() when the input cannot be mapped; the read buffer is allocated once at this
// size.
constexpr std::size_t ReadPiece = std::size_t(1) << 20;

// A text from the file as a message shows it: quoted, cut when long.
std::string Quoted(std::string_view text)
{
    // At most 40 characters are shown: a text of 50 gives its first 40 followed by "..." inside
    // the quotes.
    constexpr std::size_t Shown = 40;
    std::string quoted = "'";
    quoted.append(text.substr(0, Shown));
    if (text.size() > Shown)
        quoted += "...";
    quoted += "'";
    return quoted;
}

// Printable ASCII is shown in quotes; any other byte is shown as two hex digits after "$", so a
// tab (9) gives "the byte $09".
std::string ShownCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + c + "'";
    static const char* const Hex = "0123456789ABCDEF";
    return std::string("the byte $") + Hex[byte >> 4] + Hex[byte & 15];
}

} // namespace

TGlyReader::TGlyReader(std::string fileName)
    : FFileName(std::move(fileName))
{
}

// Uses the number of the line being handled, which Line has already counted.
void TGlyReader::Fail(const std::string& message) const
{
    FailAt(FLineNumber, message);
}

// Never returns, so callers such as the switch in Finish rely on it instead of a break.
void TGlyReader::FailAt(std::uint64_t line, const std::string& message) const
{
    throw EPlatformError(FFileName + ":" + std::to_string(line) + ": " + message);
}

// A line split across pieces is finished first: its start waits in FPartial until the next LF,
// possibly many pieces later. Without this step its tail would count as a line of its own and
// every later line number would shift by one.
void TGlyReader::Feed(std::string_view bytes)
{
    if (FPartialPending) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            FPartial.append(bytes);
            return;
        }
        FPartial.append(bytes.substr(0, end));
        FPartialPending = false;
        Line(FPartial);
        FPartial.clear();
        bytes.remove_prefix(end + 1);
    }
    while (!bytes.empty()) {
        // Each LF ends one line, and the line is passed on as a view into the piece without being
        // copied.
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        if (!found) {
            // The unfinished tail is copied because the piece's memory may be reused before the
            // next Feed, as ReadFile's read buffer is.
            FPartial.assign(bytes);
            FPartialPending = true;
            return;
        }
        const std::size_t end = std::size_t(static_cast<const char*>(found) - bytes.data());
        Line(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
}

void TGlyReader::Line(std::string_view line)
{
    // Only one CR directly before the LF is removed, so CR LF and bare LF end a line alike; any
    // other CR stays in the text.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Counted before dispatch, so the first line is 1 and the handlers test FLineNumber against 1
    // to 5.
    ++FLineNumber;
    switch (FStage) {
    case stHeader:
        HeaderLine(line);
        break;
    case stBody:
        BodyLine(line);
        break;
    case stScan:
        // Only the last line is kept, so Finish can recognise a cancelled text by how it ends.
        FLastLine.assign(line);
        break;
    case stTrailing:
        // Any further line fails, even an empty one: the closing empty line of the last block is
        // the end of the text.
        Fail("text after the last of the " + std::to_string(FCount) + " glyphs that line 4 gives");
    }
}

void TGlyReader::HeaderLine(std::string_view line)
{
    if (FLineNumber <= 3) {
        if (line.empty() || line.front() != '#')
            Fail("expected a comment line starting with \"#\"");
        const std::string_view prefix = FontDataFormat::SourcePrefix;
        if (FLineNumber == 3 && line.substr(0, prefix.size()) == prefix)
            FSource.assign(line.substr(prefix.size()));
        return;
    }
    if (FLineNumber == 4) {
        FCountText.assign(line);
        if (line.empty()) {
            FCountMissing = true;
            return;
        }
        // Leading zeros are accepted, and a sign or space is not. The bound is checked before each
        // multiplication, so the product cannot overflow: once the value passes 2^40, any further
        // digit fails with the same message as a non-digit.
        std::uint64_t count = 0;
        for (const char c : line) {
            if (c < '0' || c > '9' || count > (std::uint64_t(1) << 40))
                Fail("expected the glyph count, a decimal number, not " + Quoted(line));
            count = count * 10 + std::uint64_t(c - '0');
        }
        FCount = count;
        return;
    }
    // Line 5: the Y text as the desktop program's field held it.
    if (FCountMissing) {
        // Only a cancelled text leaves line 4 empty; the end tells.
        FHeightMissing = line.empty();
        // With no count the body cannot be parsed, so the remaining lines are only scanned and
        // Finish chooses the message.
        FStage = stScan;
        return;
    }
    // Heights 0 to 65535 pass here; 0 gets its own message on the next check.
    std::int32_t height = 0;
    if (!TryStrToInt(std::string(line), height) || height < 0 || height > MaxGlyphSize)
        Fail("expected the glyph height, a size from 1 to 65535, not " + Quoted(line));
    if (height == 0)
        Fail("the glyph height is 0");
    FHeight = height;
    FFont.SetHeader(FSource, std::string(line), height);
    // With a count of 0 there is no body, and the next line, if any, is already trailing text.
    FStage = FCount == 0 ? stTrailing : stBody;
}

void TGlyReader::BodyLine(std::string_view line)
{
    // Inside a block (FRow >= 0) the current glyph is the last one added; between blocks it is the
    // next one. After three glyphs with the block closed, messages name glyph 3.
    const std::size_t glyph = FFont.Count() - (FRow >= 0 ? 1 : 0);
    // All rows of the block are done, so this line must be the empty closing line.
    if (FRow == FHeight) {
        if (!line.empty())
            Fail("glyph " + std::to_string(glyph) + " is not closed by an empty line after its "
                + std::to_string(FHeight) + " rows");
        FRow = -1;
        if (FFont.Count() == FCount)
            FStage = stTrailing;
        return;
    }
    // An empty line where a row is due ends the glyph early; before the first row this is reported
    // as 0 rows.
    if (line.empty())
        Fail("glyph " + std::to_string(glyph) + " ends after " + std::to_string(FRow < 0 ? 0 : FRow) + " of its "
            + std::to_string(FHeight) + " rows");
    if (FRow < 0) {
        // The first row of the first glyph fixes the width for the whole font. It cannot be 0,
        // because an empty line has already failed above.
        if (FFont.Count() == 0) {
            if (line.size() > std::size_t(MaxGlyphSize))
                Fail("a glyph row of " + std::to_string(line.size()) + " characters: at most 65535 may stand there");
            FFont.SetWidth(int(line.size()));
        }
        // FGlyph points into the font's storage, which the next AddGlyph may move, so it is used
        // only for this block's rows.
        FGlyph = FFont.AddGlyph();
        FRow = 0;
    }
    PackRow(line);
    ++FRow;
}

void TGlyReader::PackRow(std::string_view line)
{
    const std::size_t width = std::size_t(FFont.Width());
    // Every row must match the width of the first row exactly.
    if (line.size() != width)
        Fail("a row of " + std::to_string(line.size()) + " characters, the first row has " + std::to_string(width));
    std::uint8_t* out = FGlyph + std::size_t(FRow) * FFont.RowBytes();
    const char* text = line.data();
    std::size_t x = 0;
    // Eight characters at a time: each must be "0" (0x30) or "1" (0x31);
    // the multiplication gathers their low bits, the first into the top bit.
    constexpr std::uint64_t Zeros = 0x3030303030303030ULL;
    constexpr std::uint64_t Low = 0x0101010101010101ULL;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t chars;
        std::memcpy(&chars, text + x, 8);
        // Clearing each byte's low bit and comparing with "0" rejects any byte other than "0" or
        // "1" among the eight. The loop then stops, and the character loop below reports the exact
        // character.
        if (((chars & ~Low) ^ Zeros) != 0)
            break;
        // On a big-endian machine, memcpy puts the first character in the top byte; the swap moves
        // it to the lowest byte, where the multiplication expects it.
        if constexpr (std::endian::native == std::endian::big)
            chars = __builtin_bswap64(chars);
        *out++ = std::uint8_t(((chars & Low) * 0x8040201008040201ULL) >> 56);
    }
    // Handles the characters left after the eight-character loop. For example, width 10 leaves 2,
    // and a bad group of eight is rescanned here.
    unsigned bits = 0;
    std::size_t count = 0;
    for (; x < width; ++x) {
        // The unsigned subtraction wraps any character below "0" to a large value, so the single
        // "bit > 1" test rejects everything except "0" and "1".
        const unsigned bit = unsigned(static_cast<unsigned char>(text[x])) - unsigned('0');
        if (bit > 1)
            Fail(ShownCharacter(text[x]) + " in a glyph row: only \"0\" and \"1\" may stand there");
        bits = (bits << 1) | bit;
        if (++count == 8) {
            *out++ = std::uint8_t(bits);
            bits = 0;
            count = 0;
        }
    }
    // The last pixels are shifted to the top of the byte, leaving zero padding. Width 10 ending
    // "11" gives 0b11000000.
    if (count > 0)
        *out = std::uint8_t(bits << (8 - count));
}

TGlyFont TGlyReader::Finish()
{
    // A last line without an LF is handled here as an ordinary line. It is moved to a local first,
    // so FPartial is left empty.
    if (FPartialPending) {
        FPartialPending = false;
        const std::string last = std::move(FPartial);
        Line(last);
    }
    switch (FStage) {
    case stHeader:
        Fail("the file ends inside its header of " + std::to_string(FontDataFormat::HeaderLineCount) + " lines");
    case stScan:
        if (FHeightMissing && FLastLine == FontDataFormat::CancelLine)
            Fail("the conversion was cancelled: the file holds no complete font");
        FailAt(4, "expected the glyph count, a decimal number, not " + Quoted(FCountText));
    case stBody:
        // The closing empty line of the last block may lack its line end,
        // and then is no line at all.
        if (FRow == FHeight && FFont.Count() == FCount)
            break;
        if (FRow > 0 && FRow < FHeight)
            Fail("glyph " + std::to_string(FFont.Count() - 1) + " ends after " + std::to_string(FRow) + " of its "
                + std::to_string(FHeight) + " rows");
        // A block that has all its rows but no closing empty line is not counted among the
        // finished glyphs here.
        Fail("the file ends after " + std::to_string(FFont.Count() - (FRow == FHeight ? 1 : 0)) + " of the "
            + std::to_string(FCount) + " glyphs that line 4 gives");
    case stTrailing:
        break;
    }
    // The font is moved out, so the reader is not used after Finish.
    return std::move(FFont);
}

TGlyFont TGlyReader::ReadText(std::string_view text, const std::string& fileName)
{
    TGlyReader reader(fileName);
    // The whole text is fed as one piece.
    reader.Feed(text);
    return reader.Finish();
}

TGlyFont TGlyReader::ReadText(const TFontText& text, const std::string& fileName)
{
    TGlyReader reader(fileName);
    // Each piece the text produces is fed as it comes, so the text is never joined into one
    // string.
    text.EncodeTo([&reader](std::string_view piece) { reader.Feed(piece); });
    return reader.Finish();
}

TGlyFont TGlyReader::ReadFile(const std::string& fileName)
{
    // "-" reads standard input, which messages call StandardInputName; standard input is never
    // closed here.
    const bool standardInput = fileName == "-";
    const std::string shownName = standardInput ? std::string(StandardInputName) : fileName;
    const int handle = standardInput ? STDIN_FILENO : ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    // One message is used for a failed open, for a directory and for a read that fails before any
    // data.
    const std::string openError = Format(PlatformMessages::SFOpenError, shownName);
    if (handle < 0)
        throw EPlatformError(openError);
    struct TClose {
        int Handle;
        bool Owned;
        ~TClose()
        {
            if (Owned)
                ::close(Handle);
        }
    } closer{handle, !standardInput};
    struct stat status { };
    // A directory can be opened read-only but not read as text, so it is refused as unopenable.
    if (::fstat(handle, &status) != 0 || S_ISDIR(status.st_mode))
        throw EPlatformError(openError);

    TGlyReader reader(shownName);
    // A regular file is read where it lies in the page cache, copied nowhere.
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = std::size_t(status.st_size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, handle, 0);
        if (mapped != MAP_FAILED) {
            struct TUnmap {
                void* Address;
                std::size_t Size;
                ~TUnmap() { ::munmap(Address, Size); }
            } unmap{mapped, size};
            reader.Feed(std::string_view(static_cast<const char*>(mapped), size));
            return reader.Finish();
        }
    }
    const std::unique_ptr<char[]> buffer(new char[ReadPiece]);
    bool first = true;
    for (;;) {
        const ssize_t got = ::read(handle, buffer.get(), ReadPiece);
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EPlatformError(first ? openError : std::string(PlatformMessages::SReadError));
        // End of input.
        if (got == 0)
            break;
        first = false;
        reader.Feed(std::string_view(buffer.get(), std::size_t(got)));
    }
    return reader.Finish();
}

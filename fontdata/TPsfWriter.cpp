/*
 * Writes a binary console font: a 32-byte header of little-endian words, every glyph packed as
 * rows with the high bit first, and optionally a table entry per glyph. Each entry is the UTF-8 of
 * first + k followed by an end byte. Everything passes through the output buffer in order.
 */
#include "TPsfWriter.h"

#include "TGlyphPacker.h"
#include "TOutputBuffer.h"

#include <cstring>
#include <vector>

namespace {

// The flag word's bit that announces the table after the glyphs.
constexpr std::uint32_t HasUnicodeTable = 1;
// Closes each glyph's table entry.
constexpr std::uint8_t EntryEnd = 0xFF;

void PutWord(std::uint8_t* at, std::uint32_t value)
{
    // Little-endian: 0x0102 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

// UTF-8 of a code point; surrogates have none.
std::size_t Utf8(std::uint32_t code, std::uint8_t* out)
{
    // Two-byte case example: 0xE9 gives C3 A9.
    if (code < 0x80) {
        out[0] = std::uint8_t(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = std::uint8_t(0xC0 | code >> 6);
        out[1] = std::uint8_t(0x80 | (code & 0x3F));
        return 2;
    }
    // A surrogate gets length 0, so its table entry is only the end byte.
    if (code >= 0xD800 && code <= 0xDFFF)
        return 0;
    if (code < 0x10000) {
        out[0] = std::uint8_t(0xE0 | code >> 12);
        out[1] = std::uint8_t(0x80 | (code >> 6 & 0x3F));
        out[2] = std::uint8_t(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = std::uint8_t(0xF0 | code >> 18);
    out[1] = std::uint8_t(0x80 | (code >> 12 & 0x3F));
    out[2] = std::uint8_t(0x80 | (code >> 6 & 0x3F));
    out[3] = std::uint8_t(0x80 | (code & 0x3F));
    return 4;
}

} // namespace

void TPsfWriter::Write(const TExportJob& job, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    const TGlyphPacker packer(font, job.InkIsOne, blRows, boMsb);
    // The table is written only when a first code was given.
    const bool table = job.Options.FirstGiven;

    std::uint8_t header[32] = {0x72, 0xB5, 0x4A, 0x86};
    PutWord(header + 4, 0);
    // Header words from offset 4: version 0, header size, flags, glyph count, bytes per glyph,
    // height, width.
    PutWord(header + 8, sizeof header);
    PutWord(header + 12, table ? HasUnicodeTable : 0);
    PutWord(header + 16, std::uint32_t(font.Count()));
    PutWord(header + 20, std::uint32_t(packer.BytesPerGlyph()));
    PutWord(header + 24, std::uint32_t(font.Height()));
    PutWord(header + 28, std::uint32_t(font.Width()));
    std::memcpy(out.Room(sizeof header), header, sizeof header);
    out.Advance(sizeof header);

    // Through a glyph of its own: a big cell may not fit the buffer at once.
    std::vector<std::uint8_t> bytes(packer.BytesPerGlyph());
    for (std::size_t glyph = 0; glyph < font.Count(); ++glyph) {
        packer.Pack(glyph, bytes.data());
        out.Append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    if (!table)
        return;
    for (std::size_t glyph = 0; glyph < font.Count(); ++glyph) {
        // Room for the longest UTF-8 sequence, 4 bytes, plus the end byte.
        auto* entry = reinterpret_cast<std::uint8_t*>(out.Room(5));
        const std::size_t length = Utf8(std::uint32_t(job.Options.First + glyph), entry);
        entry[length] = EntryEnd;
        out.Advance(length + 1);
    }
}

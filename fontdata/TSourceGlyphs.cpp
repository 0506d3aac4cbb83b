/*
 * Writes each glyph of a font as source text, with punctuation taken from a TSyntax. Each glyph
 * gets a comment with its number and optional code, an optional drawing of its pixels, then its
 * packed bytes in hexadecimal lines. Text goes into space reserved with Room and is committed with
 * Advance for the count actually written, so every reservation must cover the longest line. The
 * hexadecimal text of all 256 byte values is built once, before the glyph loop.
 */
#include "TSourceGlyphs.h"

#include "TGlyphPacker.h"
#include "TOutputBuffer.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr std::size_t GlyphIndent = 4;

// Indents are copied from these sixteen spaces, so GlyphIndent, PreviewIndent and ByteIndent must
// not exceed sixteen.
constexpr char Blanks[] = "                ";

void Indent(TOutputBuffer& out, std::size_t count)
{
    std::memcpy(out.Room(count), Blanks, count);
    out.Advance(count);
}

} // namespace

// Only ASCII lowercase letters change, e.g. "font8x8" becomes "FONT8X8".
std::string TSourceGlyphs::ConstantPrefix(const std::string& name)
{
    std::string prefix = name;
    for (char& c : prefix)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return prefix;
}

void TSourceGlyphs::Write(const TExportJob& job, const TSyntax& syntax, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    const TGlyphPacker packer(font, job.InkIsOne, job.Options.Layout, job.Options.BitOrder);
    std::vector<std::uint8_t> bytes(packer.BytesPerGlyph());
    const std::size_t perLine = packer.BytesPerLine();
    const std::size_t width = std::size_t(font.Width());
    // Each byte value as it is written ("0xAB" or "$AB"), so that the bytes,
    // a good part of the output, are copies of a few characters.
    const std::size_t prefix = std::strlen(syntax.BytePrefix);
    const std::size_t byteText = prefix + 2;
    // Each text holds four characters, so BytePrefix may have at most two; only byteText of them
    // count in the output.
    std::vector<std::array<char, 4>> texts(256);
    for (unsigned value = 0; value < 256; ++value) {
        std::memcpy(texts[value].data(), syntax.BytePrefix, prefix);
        texts[value][prefix] = HexDigits[value >> 4];
        texts[value][prefix + 1] = HexDigits[value & 15];
    }

    for (std::size_t glyph = 0; glyph < font.Count(); ++glyph) {
        Indent(out, GlyphIndent);
        out.Append(syntax.CommentOpen);
        out.Append(" glyph ");
        out.Number(glyph);
        if (job.Options.FirstGiven) {
            out.Append(", code ");
            out.Number(job.Options.First + glyph);
        }
        if (job.Options.Preview) {
            out.Put('\n');
            for (int y = 0; y < font.Height(); ++y) {
                char* line = out.Room(syntax.PreviewIndent + width + 1);
                std::memcpy(line, Blanks, syntax.PreviewIndent);
                packer.Preview(glyph, y, line + syntax.PreviewIndent);
                line[syntax.PreviewIndent + width] = '\n';
                out.Advance(syntax.PreviewIndent + width + 1);
            }
            out.Append(syntax.PreviewEnd);
        } else {
            out.Append(syntax.CommentEnd);
        }
        out.Put('\n');
        Indent(out, GlyphIndent);
        out.Append(syntax.GlyphOpen);
        out.Put('\n');

        packer.Pack(glyph, bytes.data());
        for (std::size_t start = 0; start < bytes.size(); start += perLine) {
            // Each byte needs its text plus at most a comma and a space, and the line needs one
            // newline.
            char* line = out.Room(syntax.ByteIndent + perLine * (byteText + 2) + 1);
            char* p = line;
            std::memcpy(p, Blanks, syntax.ByteIndent);
            p += syntax.ByteIndent;
            for (std::size_t i = 0; i < perLine; ++i) {
                std::memcpy(p, texts[bytes[start + i]].data(), 4);
                p += byteText;
                // Every byte but the glyph's last takes a comma. With CommaAfterLastByte false, a
                // "$" prefix and two bytes a line, a four-byte glyph ends "$00, $01," then "$02,
                // $03".
                if (start + i + 1 < bytes.size() || syntax.CommaAfterLastByte)
                    *p++ = ',';
                if (i + 1 < perLine)
                    *p++ = ' ';
            }
            *p++ = '\n';
            out.Advance(std::size_t(p - line));
        }
        Indent(out, GlyphIndent);
        out.Append(glyph + 1 < font.Count() ? syntax.GlyphClose : syntax.LastGlyphClose);
        out.Put('\n');
    }
}

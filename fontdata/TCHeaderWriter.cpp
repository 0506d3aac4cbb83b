#include "TCHeaderWriter.h"

#include "TGlyphPacker.h"
#include "TOutputBuffer.h"

#include <string>
#include <vector>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

void TCHeaderWriter::Write(const TExportJob& job, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    const TGlyphPacker packer(font, job.InkIsOne, job.Options.Layout, job.Options.BitOrder);
    const std::string macro = Upper(job.Name);
    const std::string guard = macro + "_GLYPHS_H";

    out.Append("/* " + job.Name + ": " + std::to_string(font.Count()) + " glyphs of " + std::to_string(font.Width())
        + " x " + std::to_string(font.Height()) + " pixels, font data made by GLYPHCUT.\n * "
        + job.InkNote() + ".\n * " + packer.LayoutNote() + "\n */\n");
    out.Append("#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n");
    out.Append("#define " + macro + "_WIDTH " + std::to_string(font.Width()) + "\n");
    out.Append("#define " + macro + "_HEIGHT " + std::to_string(font.Height()) + "\n");
    out.Append("#define " + macro + "_COUNT " + std::to_string(font.Count()) + "\n");
    out.Append("#define " + macro + "_FIRST " + std::to_string(job.Options.First) + "\n");
    out.Append("#define " + macro + "_BYTES_PER_GLYPH " + std::to_string(packer.BytesPerGlyph()) + "\n\n");
    out.Append("static const uint8_t " + job.Name + "[" + macro + "_COUNT][" + macro + "_BYTES_PER_GLYPH] = {\n");

    std::vector<std::uint8_t> bytes(packer.BytesPerGlyph());
    const std::size_t perLine = packer.BytesPerLine();
    const std::size_t width = std::size_t(font.Width());
    for (std::size_t glyph = 0; glyph < font.Count(); ++glyph) {
        out.Append("    /* glyph ");
        out.Number(glyph);
        if (job.Options.FirstGiven) {
            out.Append(", code ");
            out.Number(job.Options.First + glyph);
        }
        if (job.Options.Preview) {
            out.Put('\n');
            for (int y = 0; y < font.Height(); ++y) {
                char* line = out.Room(width + 8);
                line[0] = line[1] = line[2] = line[3] = line[4] = line[5] = line[6] = ' ';
                packer.Preview(glyph, y, line + 7);
                line[7 + width] = '\n';
                out.Advance(width + 8);
            }
            out.Append("     */\n    {\n");
        } else {
            out.Append(" */\n    {\n");
        }
        packer.Pack(glyph, bytes.data());
        for (std::size_t start = 0; start < bytes.size(); start += perLine) {
            // "        " then "0xAB, " per byte, the last without its blank.
            char* line = out.Room(8 + perLine * 6 + 1);
            char* p = line;
            for (int i = 0; i < 8; ++i)
                *p++ = ' ';
            for (std::size_t i = 0; i < perLine; ++i) {
                const std::uint8_t byte = bytes[start + i];
                *p++ = '0';
                *p++ = 'x';
                *p++ = HexDigits[byte >> 4];
                *p++ = HexDigits[byte & 15];
                *p++ = ',';
                if (i + 1 < perLine)
                    *p++ = ' ';
            }
            *p++ = '\n';
            out.Advance(std::size_t(p - line));
        }
        out.Append("    },\n");
    }
    out.Append("};\n\n#endif /* " + guard + " */\n");
}

#include "TPascalWriter.h"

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

void TPascalWriter::Write(const TExportJob& job, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    const TGlyphPacker packer(font, job.InkIsOne, job.Options.Layout, job.Options.BitOrder);
    const std::string prefix = Upper(job.Name);

    out.Append("{ " + job.Name + ": " + std::to_string(font.Count()) + " glyphs of " + std::to_string(font.Width())
        + " x " + std::to_string(font.Height()) + " pixels, font data made by GLYPHCUT.\n  " + job.InkNote()
        + ".\n  " + packer.LayoutNote() + " }\n\nconst\n");
    out.Append("  " + prefix + "_WIDTH = " + std::to_string(font.Width()) + ";\n");
    out.Append("  " + prefix + "_HEIGHT = " + std::to_string(font.Height()) + ";\n");
    out.Append("  " + prefix + "_COUNT = " + std::to_string(font.Count()) + ";\n");
    out.Append("  " + prefix + "_FIRST = " + std::to_string(job.Options.First) + ";\n");
    out.Append("  " + prefix + "_BYTES_PER_GLYPH = " + std::to_string(packer.BytesPerGlyph()) + ";\n\n");
    out.Append("  " + job.Name + ": array[0.." + prefix + "_COUNT - 1, 0.." + prefix
        + "_BYTES_PER_GLYPH - 1] of Byte = (\n");

    std::vector<std::uint8_t> bytes(packer.BytesPerGlyph());
    const std::size_t perLine = packer.BytesPerLine();
    const std::size_t width = std::size_t(font.Width());
    for (std::size_t glyph = 0; glyph < font.Count(); ++glyph) {
        out.Append("    { glyph ");
        out.Number(glyph);
        if (job.Options.FirstGiven) {
            out.Append(", code ");
            out.Number(job.Options.First + glyph);
        }
        if (job.Options.Preview) {
            out.Put('\n');
            for (int y = 0; y < font.Height(); ++y) {
                char* line = out.Room(width + 7);
                line[0] = line[1] = line[2] = line[3] = line[4] = line[5] = ' ';
                packer.Preview(glyph, y, line + 6);
                line[6 + width] = '\n';
                out.Advance(width + 7);
            }
            out.Append("    }\n    (\n");
        } else {
            out.Append(" }\n    (\n");
        }
        packer.Pack(glyph, bytes.data());
        for (std::size_t start = 0; start < bytes.size(); start += perLine) {
            char* line = out.Room(6 + perLine * 5 + 1);
            char* p = line;
            for (int i = 0; i < 6; ++i)
                *p++ = ' ';
            for (std::size_t i = 0; i < perLine; ++i) {
                const std::uint8_t byte = bytes[start + i];
                *p++ = '$';
                *p++ = HexDigits[byte >> 4];
                *p++ = HexDigits[byte & 15];
                // Pascal takes no comma after the last element.
                if (start + i + 1 < bytes.size()) {
                    *p++ = ',';
                    if (i + 1 < perLine)
                        *p++ = ' ';
                }
            }
            *p++ = '\n';
            out.Advance(std::size_t(p - line));
        }
        out.Append(glyph + 1 < font.Count() ? "    ),\n" : "    )\n");
    }
    out.Append("  );\n");
}

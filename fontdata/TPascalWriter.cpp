/*
 * Writes a Pascal include text: a brace comment with the counts, ink and layout notes, five size
 * constants named with the job's constant prefix, and a two-dimensional Byte array whose elements
 * TSourceGlyphs writes. The array's bounds are expressed through the COUNT and BYTES_PER_GLYPH
 * constants, so they always match the data written.
 */
#include "TPascalWriter.h"

#include "TGlyphPacker.h"
#include "TOutputBuffer.h"
#include "TSourceGlyphs.h"

#include <string>

void TPascalWriter::Write(const TExportJob& job, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    // The packer gives the layout sentence and the bytes per glyph used for the array bound.
    const TGlyphPacker packer(font, job.InkIsOne, job.Options.Layout, job.Options.BitOrder);
    const std::string prefix = TSourceGlyphs::ConstantPrefix(job.Name);

    out.Append("{ " + job.Name + ": " + std::to_string(font.Count()) + " glyphs of " + std::to_string(font.Width())
        + " x " + std::to_string(font.Height()) + " pixels, font data made by GLYPHCUT.\n  " + job.InkNote() + ".\n  "
        + packer.LayoutNote() + " }\n\nconst\n");
    out.Append("  " + prefix + "_WIDTH = " + std::to_string(font.Width()) + ";\n");
    out.Append("  " + prefix + "_HEIGHT = " + std::to_string(font.Height()) + ";\n");
    out.Append("  " + prefix + "_COUNT = " + std::to_string(font.Count()) + ";\n");
    out.Append("  " + prefix + "_FIRST = " + std::to_string(job.Options.First) + ";\n");
    out.Append("  " + prefix + "_BYTES_PER_GLYPH = " + std::to_string(packer.BytesPerGlyph()) + ";\n\n");
    out.Append(
        "  " + job.Name + ": array[0.." + prefix + "_COUNT - 1, 0.." + prefix + "_BYTES_PER_GLYPH - 1] of Byte = (\n");
    // Pascal takes no comma after the last element of a list.
    static constexpr TSourceGlyphs::TSyntax Syntax{"{", " }", "    }", 6, "(", "),", ")", 6, "$", false};
    TSourceGlyphs::Write(job, Syntax, out);
    // Closes the array constant opened before the glyph data.
    out.Append("  );\n");
}

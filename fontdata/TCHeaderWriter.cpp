/*
 * Writes a C header: a comment giving the size, ink and packing, an include guard built from the
 * name's constant prefix, the size macros, and then an array that is opened here and filled by
 * TSourceGlyphs::Write using C comment syntax.
 */
#include "TCHeaderWriter.h"

#include "TGlyphPacker.h"
#include "TOutputBuffer.h"
#include "TSourceGlyphs.h"

#include <string>

void TCHeaderWriter::Write(const TExportJob& job, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    const TGlyphPacker packer(font, job.InkIsOne, job.Options.Layout, job.Options.BitOrder);
    const std::string macro = TSourceGlyphs::ConstantPrefix(job.Name);
    const std::string guard = macro + "_GLYPHS_H";

    out.Append("/* " + job.Name + ": " + std::to_string(font.Count()) + " glyphs of " + std::to_string(font.Width())
        + " x " + std::to_string(font.Height()) + " pixels, font data made by GLYPHCUT.\n * " + job.InkNote() + ".\n * "
        + packer.LayoutNote() + "\n */\n");
    out.Append("#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n");
    out.Append("#define " + macro + "_WIDTH " + std::to_string(font.Width()) + "\n");
    out.Append("#define " + macro + "_HEIGHT " + std::to_string(font.Height()) + "\n");
    out.Append("#define " + macro + "_COUNT " + std::to_string(font.Count()) + "\n");
    out.Append("#define " + macro + "_FIRST " + std::to_string(job.Options.First) + "\n");
    out.Append("#define " + macro + "_BYTES_PER_GLYPH " + std::to_string(packer.BytesPerGlyph()) + "\n\n");
    // The bounds use the COUNT and BYTES_PER_GLYPH macros defined just above, so the array's shape
    // follows the same numbers.
    out.Append("static const uint8_t " + job.Name + "[" + macro + "_COUNT][" + macro + "_BYTES_PER_GLYPH] = {\n");
    // Built at compile time and handed to TSourceGlyphs::Write, which writes the glyph rows and
    // their comments between the brace opened above and the one closed below.
    static constexpr TSourceGlyphs::TSyntax Syntax{"/*", " */", "     */", 7, "{", "},", "},", 8, "0x", true};
    TSourceGlyphs::Write(job, Syntax, out);
    out.Append("};\n\n#endif /* " + guard + " */\n");
}

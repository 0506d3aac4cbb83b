/*
 * Writes a BDF font for a fixed cell: a header and property block built from the cell size and the
 * job's options, then one STARTCHAR block per glyph whose rows TGlyphPacker packs into bytes and
 * which are written as hexadecimal lines straight into the output buffer. Every glyph shares the
 * same bounding box, SWIDTH and DWIDTH.
 */
#include "TBdfWriter.h"

#include "TGlyphPacker.h"
#include "TOutputBuffer.h"

#include <string>
#include <vector>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// A code as "U+" names it: at least four hexadecimal digits.
std::string Hex4(std::uint32_t code)
{
    // Leading zeros above the fourth digit are skipped, so 0x41 gives "0041" and 0x1F600 gives
    // "1F600".
    std::string text;
    for (int shift = 20; shift >= 0; shift -= 4)
        if (shift < 16 || (code >> shift) != 0)
            text += HexDigits[(code >> shift) & 15];
    return text;
}

} // namespace

void TBdfWriter::Write(const TExportJob& job, TOutputBuffer& out)
{
    const TGlyFont& font = job.Font;
    // BDF bitmaps are rows of bytes, left pixel in the high bit, always.
    const TGlyphPacker packer(font, job.InkIsOne, blRows, boMsb);
    const int width = font.Width();
    const int height = font.Height();
    // A negative ascent means none was given, so the whole cell is ascent and descent is 0; with
    // height 16 and ascent 12, descent is 4 and the box of an 8-wide cell is "8 16 0 -4".
    const int ascent = job.Options.Ascent < 0 ? height : job.Options.Ascent;
    const int descent = height - ascent;
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    const std::string box = w + " " + h + " 0 " + std::to_string(-descent);
    // Pixel size = point size at 72 dpi, so that SWIDTH is plain.
    const std::string swidth
        = std::to_string((std::uint64_t(width) * 1000 + std::uint64_t(height) / 2) / std::uint64_t(height));

    out.Append("STARTFONT 2.1\n");
    out.Append("COMMENT " + job.Name + ": font data made by GLYPHCUT. " + job.InkNote() + "." + "\n");
    // The XLFD name carries the pixel size, the point size in tenths, 72 dpi both ways, cell
    // spacing and the average width in tenths.
    out.Append("FONT -glyphcut-" + job.Name + "-medium-r-normal--" + h + "-" + std::to_string(height * 10) + "-72-72-c-"
        + std::to_string(width * 10) + "-iso10646-1\n");
    out.Append("SIZE " + h + " 72 72\n");
    out.Append("FONTBOUNDINGBOX " + box + "\n");
    // This count must equal the property lines that follow, seventeen of them, so adding or
    // removing a property means changing it.
    out.Append("STARTPROPERTIES 17\n");
    out.Append("FOUNDRY \"glyphcut\"\n");
    out.Append("FAMILY_NAME \"" + job.Name + "\"\n");
    out.Append("WEIGHT_NAME \"Medium\"\n");
    out.Append("SLANT \"R\"\n");
    out.Append("SETWIDTH_NAME \"Normal\"\n");
    out.Append("ADD_STYLE_NAME \"\"\n");
    out.Append("PIXEL_SIZE " + h + "\n");
    out.Append("POINT_SIZE " + std::to_string(height * 10) + "\n");
    out.Append("RESOLUTION_X 72\n");
    out.Append("RESOLUTION_Y 72\n");
    out.Append("SPACING \"C\"\n");
    out.Append("AVERAGE_WIDTH " + std::to_string(width * 10) + "\n");
    out.Append("CHARSET_REGISTRY \"ISO10646\"\n");
    out.Append("CHARSET_ENCODING \"1\"\n");
    out.Append("FONT_ASCENT " + std::to_string(ascent) + "\n");
    out.Append("FONT_DESCENT " + std::to_string(descent) + "\n");
    out.Append("DEFAULT_CHAR " + std::to_string(job.Options.First) + "\n");
    out.Append("ENDPROPERTIES\n");
    out.Append("CHARS " + std::to_string(font.Count()) + "\n");

    // One buffer is reused for every glyph; Pack refills it each time.
    std::vector<std::uint8_t> bytes(packer.BytesPerGlyph());
    const std::size_t rowBytes = packer.BytesPerLine();
    for (std::size_t glyph = 0; glyph < font.Count(); ++glyph) {
        const std::uint32_t code = std::uint32_t(job.Options.First + glyph);
        out.Append("STARTCHAR U+" + Hex4(code) + "\nENCODING " + std::to_string(code) + "\nSWIDTH " + swidth
            + " 0\nDWIDTH " + w + " 0\nBBX " + box + "\nBITMAP\n");
        packer.Pack(glyph, bytes.data());
        for (std::size_t start = 0; start < bytes.size(); start += rowBytes) {
            // Room reserves two hex digits per byte plus the newline, which are written in place
            // and then committed by Advance; a row byte 0x3C becomes "3C".
            char* p = out.Room(rowBytes * 2 + 1);
            for (std::size_t i = 0; i < rowBytes; ++i) {
                p[2 * i] = HexDigits[bytes[start + i] >> 4];
                p[2 * i + 1] = HexDigits[bytes[start + i] & 15];
            }
            p[rowBytes * 2] = '\n';
            out.Advance(rowBytes * 2 + 1);
        }
        out.Append("ENDCHAR\n");
    }
    out.Append("ENDFONT\n");
}

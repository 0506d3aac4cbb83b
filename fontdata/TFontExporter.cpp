/*
 * Validates a font against export options, then writes it through the writer table entry for the
 * chosen format. Write throws EPlatformError for gly output, an empty font, codes past the last
 * code point, or a bdf ascent above the glyph height. Otherwise it builds one TExportJob holding
 * the name and ink sense and flushes the TOutputBuffer after the writer.
 */
#include "TFontExporter.h"

#include "EPlatformError.h"
#include "TBdfWriter.h"
#include "TBmpSheetWriter.h"
#include "TCHeaderWriter.h"
#include "TExportJob.h"
#include "TGlyReader.h"
#include "TPascalWriter.h"
#include "TPsfWriter.h"

namespace {

// The last Unicode code point, 1114111, as the error message in Write spells out.
constexpr std::uint64_t LastCode = 0x10FFFF;

// The writer of each onward format; gly, the input, has none.
struct TWriterEntry {
    TExportFormat Format;
    void (*Write)(const TExportJob& job, TOutputBuffer& out);
};
constexpr TWriterEntry Writers[] = {{efC, TCHeaderWriter::Write}, {efPascal, TPascalWriter::Write},
    {efBdf, TBdfWriter::Write}, {efPsf, TPsfWriter::Write}, {efBmp, TBmpSheetWriter::Write}};

} // namespace

std::string TFontExporter::IdentifierFrom(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    // The search starts at index 1 so a leading dot is not an extension: ".hidden" stays whole and
    // ends up as "hidden".
    const std::size_t dot = fileName.find('.', 1);
    if (dot != std::string_view::npos)
        fileName = fileName.substr(0, dot);
    std::string name;
    // Each run of other characters becomes one '_', and none is put at the start: "My Font-8x16"
    // gives "My_Font_8x16".
    for (const char c : fileName) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    if (name.size() > 64)
        name.resize(64);
    if (name.empty())
        return "font";
    // When TExportOptions::IsIdentifier rejects the name it is prefixed, so a rejected "8x16"
    // becomes "font_8x16".
    if (!TExportOptions::IsIdentifier(name))
        name = "font_" + name;
    return name;
}

std::string TFontExporter::NameFor(const TExportOptions& options, const std::string& inputName, const TGlyFont& font)
{
    if (!options.Name.empty())
        return options.Name;
    if (inputName == "-")
        return IdentifierFrom(font.SourceFileName());
    return IdentifierFrom(inputName);
}

bool TFontExporter::InkIsOne(const TGlyFont& font, TInkChoice ink)
{
    if (ink != icAuto)
        return ink == icOne;
    // Widened to 64 bits before multiplying so large fonts do not overflow: 2 glyphs of 8 by 16
    // give 256 pixels, and with 100 ones, 100 <= 156 so one is ink; a tie also picks one.
    const std::uint64_t pixels
        = std::uint64_t(font.Count()) * std::uint64_t(font.Width()) * std::uint64_t(font.Height());
    const std::uint64_t ones = font.OneCount();
    return ones <= pixels - ones;
}

void TFontExporter::Write(
    const TGlyFont& font, const TExportOptions& options, const std::string& inputName, const TByteSink& sink)
{
    if (options.Format == efGly)
        throw EPlatformError("the gly format is the input: choose c, pascal, bdf, psf or bmp");
    if (font.Count() == 0)
        throw EPlatformError("the font holds no glyphs: there is nothing to write");
    // bdf and psf check the code range even without a given first code: with First 1113856 and 300
    // glyphs, the last code 1114155 passes 1114111 and throws.
    if (options.FirstGiven || options.Format == efBdf || options.Format == efPsf) {
        const std::uint64_t last = std::uint64_t(options.First) + font.Count() - 1;
        if (last > LastCode)
            throw EPlatformError("the codes of " + std::to_string(font.Count()) + " glyphs from "
                + std::to_string(options.First) + " pass the last code point, 1114111");
    }
    if (options.Format == efBdf && options.Ascent > font.Height())
        throw EPlatformError("an ascent of " + std::to_string(options.Ascent) + " is more than the glyph height, "
            + std::to_string(font.Height()));

    const TExportJob job{font, options, NameFor(options, inputName, font), InkIsOne(font, options.Ink)};
    TOutputBuffer out(sink);
    for (const TWriterEntry& writer : Writers)
        if (writer.Format == options.Format)
            writer.Write(job, out);
    out.Flush();
}

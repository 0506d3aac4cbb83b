#pragma once

#include "TExportOptions.h"
#include "TGlyFont.h"
#include "TOutputBuffer.h"

#include <string>
#include <string_view>

// Writes a font in an onward format: the one path of glyphcut-export,
// glyphcut-convert -f and the desktop program's Export As.
class TFontExporter {
public:
    // inputName: the file the font was read from ("-" for standard input),
    // which gives the default name. Faults throw EPlatformError.
    static void Write(
        const TGlyFont& font, const TExportOptions& options, const std::string& inputName, const TByteSink& sink);

    // --name, or the input's file name without folder and extension made into
    // an identifier; for standard input the bitmap's name from line 3, so
    // that a pipe from glyphcut-convert names the font as -f does.
    static std::string NameFor(const TExportOptions& options, const std::string& inputName, const TGlyFont& font);
    // Letters, digits and "_" kept, anything else "_"; "font" when nothing
    // of use is left, "font_" in front of a digit or a keyword.
    static std::string IdentifierFrom(std::string_view fileName);
    static bool InkIsOne(const TGlyFont& font, TInkChoice ink);
};

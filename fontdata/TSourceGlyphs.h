#pragma once

#include "TExportJob.h"

#include <string>

class TOutputBuffer;

// The glyph list of a source file, the part that C and Pascal share: each
// glyph under a comment with its number (and code) and, unless switched off,
// its pixels drawn, then its bytes in hexadecimal, one line per pixel row or
// page. Only the punctuation differs.
class TSourceGlyphs {
public:
    struct TSyntax {
        const char* CommentOpen; // "/*"
        // The comment's end on its first line, and on a line of its own
        // under a preview.
        const char* CommentEnd; // " */"
        const char* PreviewEnd; // "     */"
        std::size_t PreviewIndent;
        const char* GlyphOpen;  // "{"
        const char* GlyphClose; // "},"
        const char* LastGlyphClose;
        std::size_t ByteIndent;
        const char* BytePrefix; // "0x"
        // C takes a comma after the last byte, Pascal does not.
        bool CommaAfterLastByte;
    };

    static void Write(const TExportJob& job, const TSyntax& syntax, TOutputBuffer& out);
    // The name in capitals, for the size constants.
    static std::string ConstantPrefix(const std::string& name);
};

#pragma once

#include "TExportJob.h"

class TOutputBuffer;

// A header for C and C++: include guard, <stdint.h>, the size macros and one
// array of the glyphs' bytes, each glyph under a comment with its number
// (and code) and, unless switched off, its pixels drawn.
class TCHeaderWriter {
public:
    static void Write(const TExportJob& job, TOutputBuffer& out);
};

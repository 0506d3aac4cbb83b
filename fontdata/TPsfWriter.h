#pragma once

#include "TExportJob.h"

class TOutputBuffer;

// A PSF2 console font: the 32-byte header, the glyphs as rows of bytes
// (left pixel in the high bit) and, when a first code is given, the
// Unicode table that maps glyph k to first + k.
class TPsfWriter {
public:
    static void Write(const TExportJob& job, TOutputBuffer& out);
};

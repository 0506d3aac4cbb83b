#pragma once

#include "TExportJob.h"

class TOutputBuffer;

// A BDF 2.1 font: glyph k has ENCODING first + k and the whole cell as its
// box; FONT_ASCENT and FONT_DESCENT split the height at --ascent.
class TBdfWriter {
public:
    static void Write(const TExportJob& job, TOutputBuffer& out);
};

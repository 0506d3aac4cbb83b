#pragma once

#include "TExportJob.h"

class TOutputBuffer;

// A one-bit BMP sheet of the glyphs, cell by cell in column order, black for
// "0" and white for "1" whatever the ink: glyphcut-convert with the same X
// and Y reads it back into the same glyph rows.
class TBmpSheetWriter {
public:
    static void Write(const TExportJob& job, TOutputBuffer& out);
    // Cells per column: --rows, or the squarest grid that the glyphs fill
    // without an empty cell (the divisor of the count nearest above its root).
    static int RowsFor(std::size_t count, int rows);
};

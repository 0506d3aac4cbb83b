#pragma once

#include "TExportJob.h"

class TOutputBuffer;

// An include file for Free Pascal and Delphi: constants for the sizes and
// one typed constant array of the glyphs' bytes, with the same comments as
// the C header in braces.
class TPascalWriter {
public:
    static void Write(const TExportJob& job, TOutputBuffer& out);
};

#pragma once

#include "TExportOptions.h"
#include "TGlyFont.h"

#include <string>

// One output to make: the font, the options, and what they were resolved to.
struct TExportJob {
    const TGlyFont& Font;
    const TExportOptions& Options;
    // The identifier (--name or the one made from the input's name).
    std::string Name;
    // True: "1" is ink, a set bit; false: "0" is.
    bool InkIsOne = true;

    // For the leading comments: which character is ink, and why.
    std::string InkNote() const
    {
        return std::string("Ink (a set bit) is \"") + (InkIsOne ? "1" : "0") + "\""
            + (Options.Ink == icAuto ? ", the rarer character" : "");
    }
};

#pragma once

#include <cstdio>
#include <string>

// glyphcut-convert --check and --guess: a report on standard output instead
// of font data. Errors are thrown as EPlatformError, as the conversion does.
class TSheetCommands {
public:
    static constexpr int ExitFindings = 3;

    // The picture, its cells and every finding, one a line. 0 without a
    // warning (notes alone keep 0), ExitFindings with one.
    static int Check(const std::string& fileName, const std::string& xText, const std::string& yText, std::FILE* out);
    // "-x X -y Y", or why there is none (then ExitFindings).
    static int Guess(const std::string& fileName, std::FILE* out);
};

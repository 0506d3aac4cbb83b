#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TExportFormat { efGly, efC, efPascal, efBdf, efPsf, efBmp };
enum TInkChoice { icAuto, icZero, icOne };
enum TByteLayout { blRows, blColumns };
enum TBitOrder { boMsb, boLsb };

// What the onward formats are written with, and the one parser of their
// command-line options that glyphcut-export and glyphcut-convert share.
struct TExportOptions {
    // glyphcut-export writes c unless told; glyphcut-convert gly.
    explicit TExportOptions(TExportFormat format = efC)
        : Format(format)
    {
    }

    TExportFormat Format;
    // The identifier in C and Pascal and the BDF family; empty: made from
    // the input's file name.
    std::string Name;
    // The code of glyph 0.
    std::uint32_t First = 0;
    bool FirstGiven = false;
    TInkChoice Ink = icAuto;
    TByteLayout Layout = blRows;
    TBitOrder BitOrder = boMsb;
    // Cells per column of a bmp sheet; 0: the squarest grid without empty cells.
    int Rows = 0;
    // BDF FONT_ASCENT; -1: the glyph height.
    int Ascent = -1;
    bool Preview = true;

    enum TArity { oaUnknown, oaFlag, oaValue };
    // How an option of these is given: "-f", "--format", "--no-preview" ...
    static TArity Arity(std::string_view option);
    // Takes one option (value empty for a flag). A bad value throws
    // EPlatformError with the message for the command line.
    void Set(std::string_view option, std::string_view value);

    // The option lines of --help, but for -f, whose default is the program's.
    static const char* const HelpText;
    static const char* FormatName(TExportFormat format);
    // A name C, C++ and Pascal all take: a letter or "_", then letters,
    // digits and "_", and no keyword of the three.
    static bool IsIdentifier(std::string_view name);
};

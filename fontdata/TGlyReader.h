#pragma once

#include "TGlyFont.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TFontText;

// Reads a font data text (README.md, "The .gly format") into packed glyphs.
// Lines may end with CR LF, as written, or LF alone, and the last line end may
// be missing. The text comes in pieces of any size (Feed), so that neither a
// file nor a conversion's text is ever held twice. A fault throws
// EPlatformError with "FILE:LINE: MESSAGE".
class TGlyReader {
public:
    // fileName is what the messages name.
    explicit TGlyReader(std::string fileName);

    void Feed(std::string_view bytes);
    // Checks that the text is complete and hands over the font.
    TGlyFont Finish();

    // The whole file, or standard input for "-". "Cannot open file %s" when
    // it cannot be opened or read.
    static TGlyFont ReadFile(const std::string& fileName);
    static TGlyFont ReadText(std::string_view text, const std::string& fileName);
    // A text in memory, piece by piece as it is held.
    static TGlyFont ReadText(const TFontText& text, const std::string& fileName);

    // What the messages call standard input.
    static constexpr const char* StandardInputName = "(standard input)";

private:
    enum TStage { stHeader, stBody, stScan, stTrailing };

    void Line(std::string_view line);
    void HeaderLine(std::string_view line);
    void BodyLine(std::string_view line);
    void PackRow(std::string_view line);
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailAt(std::uint64_t line, const std::string& message) const;

    std::string FFileName;
    std::string FPartial;
    bool FPartialPending = false;
    std::uint64_t FLineNumber = 0;
    TStage FStage = stHeader;

    std::string FSource;
    std::string FCountText;
    std::uint64_t FCount = 0;
    int FHeight = 0;
    // Empty line 4: a cancelled text, or a fault found out at the end.
    bool FCountMissing = false;
    bool FHeightMissing = false;
    std::string FLastLine;

    TGlyFont FFont;
    std::uint8_t* FGlyph = nullptr;
    // Rows of the current block done; -1 between blocks.
    int FRow = -1;
};

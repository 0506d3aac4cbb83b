#pragma once

#include "TBitmap.h"
#include "TColor.h"

#include <cstdint>
#include <string>
#include <vector>

enum TFindingKind { fkIgnoredStrips, fkManyColours, fkDarkPixels, fkTwoBlacks, fkEmptyGlyphs, fkDuplicateGlyphs };
// Warnings spoil a font; notes are worth a look (a space is empty in every font).
enum TFindingLevel { flWarning, flNote };

struct TSheetFinding {
    TFindingKind Kind = fkIgnoredStrips;
    TFindingLevel Level = flWarning;
    // One sentence for the user.
    std::string Text;
    std::uint64_t Count = 0;
    // Where it first shows: the cell, its glyph number in the conversion's
    // order (column by column; -1 outside the whole cells) and a pixel.
    std::int64_t Column = -1;
    std::int64_t Row = -1;
    std::int64_t Glyph = -1;
    int X = 0;
    int Y = 0;
    // Duplicates: the earlier glyph that Glyph repeats.
    std::int64_t OtherGlyph = -1;
};

struct TSheetReport {
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pf24bit;
    std::size_t PaletteEntries = 0;
    std::uint32_t CellWidth = 0;
    std::uint32_t CellHeight = 0;
    std::int64_t CellColumns = 0;
    std::int64_t CellRows = 0;
    // Pixel columns right of the last whole cell, pixel rows below it.
    int IgnoredRight = 0;
    int IgnoredBelow = 0;
    // Distinct colours inside the whole cells.
    std::uint64_t Colours = 0;
    // False on sheets with more than TSheetChecks::MaxDuplicateGlyphs glyphs.
    bool DuplicatesChecked = true;
    // Warnings first, each kind at most once.
    std::vector<TSheetFinding> Findings;

    std::uint64_t Glyphs() const { return std::uint64_t(CellColumns) * std::uint64_t(CellRows); }
    bool HasWarning() const;
};

// Looks at a sheet for what spoils the font that the conversion makes of it.
// Reads only; the conversion's output never depends on it.
class TSheetChecks {
public:
    // Pixels with every channel at most this (and not exact black) look
    // black but count as "1".
    static constexpr unsigned DarkLimit = 48;
    static constexpr std::uint64_t MaxDuplicateGlyphs = std::uint64_t(1) << 21;

    // A cell size as the conversion reads its size fields: the integer rules
    // of the size fields, 1 to 65535; 0 fails with "Division by zero".
    static std::uint32_t CellSize(const std::string& text);
    static bool LooksBlack(TColor colour);

    // No bitmap: an empty sheet. Both sizes must be at least 1.
    static TSheetReport Run(const TBitmap* bitmap, std::uint32_t cellWidth, std::uint32_t cellHeight);
};

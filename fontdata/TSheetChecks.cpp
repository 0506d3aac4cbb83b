/*
 * Checks a picture cut into cells of a given size and reports findings: ignored strips, stray and
 * near-black colours, two blacks in a palette, empty glyphs and duplicate glyphs. Run reads one
 * band of cell rows at a time and keeps per-cell state only for that band. It hashes each cell's
 * pixel bits and tallies colours: by run for direct colours, and by palette index for indexed
 * ones. Glyphs are numbered down each column first, as glyph = column * rows + band. Warnings are
 * added before notes.
 */
#include "TSheetChecks.h"

#include "CellSizeText.h"
#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "TColourTally.h"
#include "TSheetPixels.h"

#include <algorithm>
#include <array>

namespace {

// Two independent 64-bit hashes of a glyph's "0"/"1" rows: equal glyphs
// hash alike, and 128 bits make a false match too unlikely to matter.
struct TGlyphHash {
    std::uint64_t A = 0x243F6A8885A308D3ull;
    std::uint64_t B = 0x13198A2E03707344ull;

    // Two different mixing steps run side by side, so a false match needs both 64-bit values to
    // collide at once.
    void Fold(std::uint64_t word)
    {
        A = (A ^ word) * 0x100000001B3ull;
        A ^= A >> 29;
        B = (B + word) * 0x9E3779B97F4A7C15ull;
        B ^= B >> 31;
    }
    bool operator==(const TGlyphHash&) const = default;
};

// A cell row's pixels as bits ("1" a one), folded into the hash 64 at a time.
struct TRowBits {
    std::uint64_t Word = 0;
    unsigned Count = 0;

    void Add(unsigned one, TGlyphHash& hash)
    {
        // Bits enter at the bottom, so the leftmost pixel of a 64-pixel group ends up in the top
        // bit.
        Word = Word << 1 | one;
        if (++Count == 64) {
            hash.Fold(Word);
            Word = 0;
            Count = 0;
        }
    }
    // The bits left over, marked with their number.
    void Finish(TGlyphHash& hash) const
    {
        // A row whose width is a multiple of 64 folds nothing here; otherwise the leftover count
        // is ORed in from bit 58 upward.
        if (Count != 0)
            hash.Fold(Word | std::uint64_t(Count) << 58);
    }
};

// What one cell collects while its rows go by.
struct TCellState {
    TGlyphHash Hash;
    std::uint64_t Ones = 0;
};

// Glyph order first, then reading order inside the glyph.
bool Earlier(const TColourTally::TEntry& a, const TColourTally::TEntry& b)
{
    if (a.Glyph != b.Glyph)
        return a.Glyph < b.Glyph;
    return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
}

std::string Plural(std::uint64_t count, const char* one, const char* many)
{
    // Gives "1 glyph is" or "3 glyphs are".
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// Undoes the column-first numbering: with 8 rows, glyph 19 is column 2, row 3. A negative glyph or
// a sheet with no rows sets only Glyph.
void PlaceAtGlyph(TSheetFinding& finding, const TSheetReport& report, std::int64_t glyph)
{
    finding.Glyph = glyph;
    if (glyph < 0 || report.CellRows == 0)
        return;
    finding.Column = glyph / report.CellRows;
    finding.Row = glyph % report.CellRows;
}

void PlaceAtCell(TSheetFinding& finding, const TSheetReport& report, std::int64_t glyph)
{
    PlaceAtGlyph(finding, report, glyph);
    if (glyph >= 0) {
        // The top-left pixel of the cell: column 2 with cell width 8 gives X = 16.
        finding.X = int(finding.Column * report.CellWidth);
        finding.Y = int(finding.Row * report.CellHeight);
    }
}

} // namespace

bool TSheetReport::HasWarning() const
{
    // Only warnings count; notes do not.
    return std::any_of(Findings.begin(), Findings.end(), [](const TSheetFinding& f) { return f.Level == flWarning; });
}

std::uint32_t TSheetChecks::CellSize(const std::string& text)
{
    const std::uint32_t value = CellSizeFromText(text);
    // A size that converts to 0 is refused with the same division error that Run gives.
    if (value == 0)
        throw EPlatformError(PlatformMessages::SDivByZero);
    return value;
}

bool TSheetChecks::LooksBlack(TColor colour)
{
    // Pure black also passes, so callers exclude colour 0 themselves when they want only
    // near-blacks.
    return GetRValue(colour) <= DarkLimit && GetGValue(colour) <= DarkLimit && GetBValue(colour) <= DarkLimit;
}

TSheetReport TSheetChecks::Run(const TBitmap* bitmap, std::uint32_t cellWidth, std::uint32_t cellHeight)
{
    if (cellWidth == 0 || cellHeight == 0)
        throw EPlatformError(PlatformMessages::SDivByZero);
    TSheetReport report;
    report.CellWidth = cellWidth;
    report.CellHeight = cellHeight;
    // Without a bitmap the sizes stay 0, so there are no cells and the pixel pass is skipped.
    if (bitmap) {
        report.Width = bitmap->Width();
        report.Height = bitmap->Height();
        report.Format = bitmap->PixelFormat();
        // Palette entries are counted only for formats up to pf8bit.
        report.PaletteEntries = bitmap->PixelFormat() <= pf8bit ? bitmap->Palette().size() : 0;
    }
    const std::int64_t columns = report.Width / std::int64_t(cellWidth);
    const std::int64_t rows = report.Height / std::int64_t(cellHeight);
    report.CellColumns = columns;
    // When no column fits, CellRows is 0 as well, so a picture narrower than one cell has no
    // cells.
    report.CellRows = columns > 0 ? rows : 0;
    // Width 100 with 8-pixel cells gives 12 columns and 4 ignored pixel columns on the right.
    report.IgnoredRight = int(report.Width - columns * cellWidth);
    report.IgnoredBelow = int(report.Height - rows * cellHeight);
    const std::uint64_t glyphs = report.Glyphs();
    // The per-glyph hash and empty arrays are built only up to MaxDuplicateGlyphs glyphs, which
    // bounds their memory.
    report.DuplicatesChecked = glyphs <= MaxDuplicateGlyphs;

    TColourTally tally;
    std::uint64_t emptyCount = 0;
    std::int64_t firstEmpty = -1;
    std::vector<TGlyphHash> glyphHashes;
    std::vector<bool> glyphEmpty;
    if (report.DuplicatesChecked) {
        glyphHashes.resize(std::size_t(glyphs));
        glyphEmpty.resize(std::size_t(glyphs));
    }
    // Palette sheets: per index, folded into the tally at the end.
    std::array<std::uint64_t, 256> indexCount{};
    // For each palette index, the first glyph that uses it and the position within that glyph; -1
    // means not seen yet.
    std::array<std::int64_t, 256> indexGlyph;
    indexGlyph.fill(-1);
    std::array<int, 256> indexX{};
    std::array<int, 256> indexY{};

    if (glyphs > 0) {
        const TSheetPixels pixels(*bitmap);
        const bool indexed = pixels.Indexed();
        std::array<std::uint8_t, 256> indexOne{};
        // An index counts as "1" when its colour is not 0, matching the direct-colour test below.
        for (unsigned i = 0; i < 256; ++i)
            indexOne[i] = pixels.IndexColour(i) != 0 ? 1 : 0;
        // Only one of the two row buffers is given any size, according to the pixel kind.
        std::vector<std::uint8_t> indices(indexed ? std::size_t(report.Width) : 0);
        std::vector<TColor> colours(indexed ? 0 : std::size_t(report.Width));
        std::vector<TCellState> cells(static_cast<std::size_t>(columns));
        const std::uint64_t cellPixels = std::uint64_t(cellWidth) * cellHeight;

        for (std::int64_t band = 0; band < rows; ++band) {
            // Each band starts fresh cell states, one per column.
            std::fill(cells.begin(), cells.end(), TCellState{});
            for (std::int64_t y = band * cellHeight; y < (band + 1) * std::int64_t(cellHeight); ++y) {
                if (indexed)
                    pixels.ReadIndices(int(y), indices.data());
                else
                    pixels.ReadColours(int(y), colours.data());
                for (std::int64_t column = 0; column < columns; ++column) {
                    const std::int64_t glyph = column * rows + band;
                    const std::size_t x0 = std::size_t(column * cellWidth);
                    const std::size_t x1 = x0 + cellWidth;
                    TCellState& cell = cells[std::size_t(column)];
                    TRowBits bits;
                    std::uint64_t ones = 0;
                    if (indexed) {
                        for (std::size_t x = x0; x < x1; ++x) {
                            const std::uint8_t index = indices[x];
                            ++indexCount[index];
                            // A lower glyph number replaces the stored position. Within the same
                            // glyph the first pixel seen is kept, and since rows go top-down and x
                            // left to right, that is reading order.
                            if (indexGlyph[index] < 0 || glyph < indexGlyph[index]) {
                                indexGlyph[index] = glyph;
                                indexX[index] = int(x);
                                indexY[index] = int(y);
                            }
                            const unsigned one = indexOne[index];
                            ones += one;
                            bits.Add(one, cell.Hash);
                        }
                    } else {
                        // Runs of one colour go to the tally at once.
                        std::size_t runStart = x0;
                        for (std::size_t x = x0; x < x1; ++x) {
                            const TColor colour = colours[x];
                            if (colour != colours[runStart]) {
                                tally.Add(colours[runStart], x - runStart, glyph, int(runStart), int(y));
                                runStart = x;
                            }
                            const unsigned one = colour != 0 ? 1 : 0;
                            ones += one;
                            bits.Add(one, cell.Hash);
                        }
                        // The final run of the cell row is never ended by a colour change inside
                        // the loop.
                        tally.Add(colours[runStart], x1 - runStart, glyph, int(runStart), int(y));
                    }
                    // Each cell row is finished separately, so row boundaries are part of the hash
                    // and rows cannot run into each other.
                    bits.Finish(cell.Hash);
                    cell.Ones += ones;
                }
            }
            for (std::int64_t column = 0; column < columns; ++column) {
                const TCellState& cell = cells[std::size_t(column)];
                const std::int64_t glyph = column * rows + band;
                // A cell that is all "0" or all "1" counts as empty.
                const bool empty = cell.Ones == 0 || cell.Ones == cellPixels;
                if (empty) {
                    ++emptyCount;
                    // Bands are visited top-down while glyphs are numbered by column, so the first
                    // empty cell met need not be the lowest glyph; hence the minimum.
                    if (firstEmpty < 0 || glyph < firstEmpty)
                        firstEmpty = glyph;
                }
                if (report.DuplicatesChecked) {
                    glyphHashes[std::size_t(glyph)] = cell.Hash;
                    glyphEmpty[std::size_t(glyph)] = empty;
                }
            }
        }
    }

    // Indexed counts enter the tally only here, once per used index, with the first occurrence
    // found during the pass.
    if (bitmap && TSheetPixels(*bitmap).Indexed()) {
        const TSheetPixels pixels(*bitmap);
        for (unsigned i = 0; i < 256; ++i)
            if (indexCount[i] > 0)
                tally.Add(pixels.IndexColour(i), indexCount[i], indexGlyph[i], indexX[i], indexY[i]);
    }
    const std::vector<TColourTally::TEntry> entries = tally.Entries();
    report.Colours = entries.size();

    // Warnings.
    const std::uint64_t ignored
        = std::uint64_t(report.Width) * std::uint64_t(report.Height) - glyphs * std::uint64_t(cellWidth) * cellHeight;
    if (report.Width == 0 || report.Height == 0) {
        TSheetFinding finding;
        finding.Kind = fkIgnoredStrips;
        finding.Text = "The picture is empty: the font would have no glyphs";
        report.Findings.push_back(finding);
    }
    if (ignored > 0) {
        TSheetFinding finding;
        finding.Kind = fkIgnoredStrips;
        finding.Count = ignored;
        std::string where;
        if (report.IgnoredRight > 0)
            where = "the " + Plural(std::uint64_t(report.IgnoredRight), "pixel column", "pixel columns")
                + " on the right";
        // When no column fits, the bottom rows are not named separately, since the whole picture
        // is ignored.
        if (report.IgnoredBelow > 0 && report.CellColumns > 0)
            where += (where.empty() ? "the " : " and the ")
                + Plural(std::uint64_t(report.IgnoredBelow), "pixel row", "pixel rows") + " at the bottom";
        if (glyphs == 0)
            finding.Text = "No whole cell of " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight)
                + " fits the picture: all of it is ignored";
        else
            finding.Text = "The cells do not fill the picture; ignored: " + where;
        // Points to the right strip when there is one, otherwise to the bottom strip.
        finding.Column = report.IgnoredRight > 0 ? columns : 0;
        finding.Row = report.IgnoredRight > 0 ? 0 : rows;
        finding.X = report.IgnoredRight > 0 ? int(columns * cellWidth) : 0;
        finding.Y = report.IgnoredRight > 0 ? 0 : int(rows * cellHeight);
        report.Findings.push_back(finding);
    }
    if (entries.size() > 2) {
        // The two commonest colours are ink and background; the rest strays.
        TSheetFinding finding;
        finding.Kind = fkManyColours;
        finding.Count = entries.size();
        finding.Text = "The cells hold " + std::to_string(entries.size())
            + " colours, but a glyph has two: black is \"0\" and every other colour \"1\"";
        // Of the colours after the first two, the one that appears earliest in glyph order is
        // shown.
        const auto first = std::min_element(entries.begin() + 2, entries.end(), Earlier);
        PlaceAtGlyph(finding, report, first->Glyph);
        finding.X = first->X;
        finding.Y = first->Y;
        report.Findings.push_back(finding);
    }
    {
        std::uint64_t dark = 0;
        const TColourTally::TEntry* first = nullptr;
        // Colour 0 is exact black, the "0" colour, so only near-blacks are summed.
        for (const auto& entry : entries)
            if (entry.Colour != 0 && LooksBlack(entry.Colour)) {
                dark += entry.Count;
                if (!first || Earlier(entry, *first))
                    first = &entry;
            }
        if (dark > 0) {
            TSheetFinding finding;
            finding.Kind = fkDarkPixels;
            finding.Count = dark;
            finding.Text = dark == 1 ? std::string("1 pixel looks black but is not pure black and counts")
                                     : std::to_string(dark) + " pixels look black but are not pure black and count";
            finding.Text += " as \"1\" (a sign of smoothed edges or a JPEG round trip)";
            PlaceAtGlyph(finding, report, first->Glyph);
            finding.X = first->X;
            finding.Y = first->Y;
            report.Findings.push_back(finding);
        }
    }
    // Only palettes can hold exact black and near-black as separate entries.
    if (bitmap && TSheetPixels(*bitmap).Indexed()) {
        const TSheetPixels pixels(*bitmap);
        int exact = -1;
        std::vector<unsigned> near;
        for (unsigned i = 0; i < 256; ++i) {
            if (indexCount[i] == 0 || !LooksBlack(pixels.IndexColour(i)))
                continue;
            if (pixels.IndexColour(i) == 0) {
                // The lowest exact-black index is the one named.
                if (exact < 0)
                    exact = int(i);
            } else {
                near.push_back(i);
            }
        }
        if (exact >= 0 && !near.empty()) {
            TSheetFinding finding;
            finding.Kind = fkTwoBlacks;
            finding.Count = near.size();
            std::string names;
            // At most four near-black indices are listed, then "..." is added.
            for (std::size_t n = 0; n < near.size() && n < 4; ++n)
                names += (n == 0 ? "" : ", ") + std::to_string(near[n]);
            if (near.size() > 4)
                names += " ...";
            finding.Text = "The palette has " + std::to_string(near.size() + 1)
                + " entries that look black, but only entry " + std::to_string(exact)
                + " is exact black: pixels of entry " + names + " count as \"1\"";
            // Turns the 9 characters "of entry " into "of entries " when more than one index is
            // listed.
            if (near.size() > 1)
                finding.Text.replace(finding.Text.find("of entry "), 9, "of entries ");
            unsigned firstIndex = near.front();
            const auto entryOf = [&](unsigned i) {
                TColourTally::TEntry entry;
                entry.Glyph = indexGlyph[i];
                entry.X = indexX[i];
                entry.Y = indexY[i];
                return entry;
            };
            // The near-black index that appears earliest in glyph order gives the position.
            for (unsigned i : near)
                if (Earlier(entryOf(i), entryOf(firstIndex)))
                    firstIndex = i;
            PlaceAtGlyph(finding, report, indexGlyph[firstIndex]);
            finding.X = indexX[firstIndex];
            finding.Y = indexY[firstIndex];
            report.Findings.push_back(finding);
        }
    }

    // Notes.
    if (emptyCount > 0) {
        TSheetFinding finding;
        finding.Kind = fkEmptyGlyphs;
        finding.Level = flNote;
        finding.Count = emptyCount;
        finding.Text = Plural(emptyCount, "glyph is", "glyphs are") + " empty: all \"0\" or all \"1\"";
        PlaceAtCell(finding, report, firstEmpty);
        report.Findings.push_back(finding);
    }
    if (report.DuplicatesChecked && glyphs > 0) {
        // Sorted by content, then glyph number: the first of each run of
        // equal glyphs is the original, the rest copies.
        std::vector<std::pair<TGlyphHash, std::int64_t>> order;
        order.reserve(std::size_t(glyphs));
        // Empty cells are left out, so blank cells already reported as empty are not also counted
        // as copies.
        for (std::int64_t glyph = 0; glyph < std::int64_t(glyphs); ++glyph)
            if (!glyphEmpty[std::size_t(glyph)])
                order.emplace_back(glyphHashes[std::size_t(glyph)], glyph);
        // The hash array is freed now that its values have been copied into order.
        std::vector<TGlyphHash>().swap(glyphHashes);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            if (a.first.A != b.first.A)
                return a.first.A < b.first.A;
            if (a.first.B != b.first.B)
                return a.first.B < b.first.B;
            return a.second < b.second;
        });
        std::uint64_t copies = 0;
        std::int64_t firstCopy = -1;
        std::int64_t firstOriginal = -1;
        std::size_t runStart = 0;
        // Within a run of equal hashes, sorted by glyph, the run start is the lowest number. For
        // glyphs 3, 7 and 9 alike, there are 2 copies and the first copy, 7, repeats 3.
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (!(order[i].first == order[runStart].first)) {
                runStart = i;
                continue;
            }
            ++copies;
            if (firstCopy < 0 || order[i].second < firstCopy) {
                firstCopy = order[i].second;
                firstOriginal = order[runStart].second;
            }
        }
        if (copies > 0) {
            TSheetFinding finding;
            finding.Kind = fkDuplicateGlyphs;
            finding.Level = flNote;
            finding.Count = copies;
            finding.Text = Plural(copies, "glyph is an exact copy", "glyphs are exact copies")
                + " of an earlier one; the first: glyph " + std::to_string(firstCopy) + " repeats glyph "
                + std::to_string(firstOriginal);
            PlaceAtCell(finding, report, firstCopy);
            finding.OtherGlyph = firstOriginal;
            report.Findings.push_back(finding);
        }
    }
    return report;
}

/*
 * Serves --check and --guess. Each one loads the picture and gives its bitmap to TSheetChecks or
 * TCellSizeGuess. It then prints the result to out and flushes, so a write failure becomes an
 * EPlatformError before any status is returned.
 */
#include "TSheetCommands.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "TBitmap.h"
#include "TCellSizeGuess.h"
#include "TPicture.h"
#include "TSheetChecks.h"

#include <string>

namespace {

std::string FormatName(const TSheetReport& report)
{
    // For one bit, the singular text replaces the number; formats up to pf8bit in the enumeration
    // order also show how many palette entries they have.
    std::string text = std::to_string(TBitmap::BitsPerPixel(report.Format)) + " bits per pixel";
    if (report.Format == pf1bit)
        text = "1 bit per pixel";
    if (report.Format <= pf8bit)
        text += ", " + std::to_string(report.PaletteEntries) + " palette entries";
    return text;
}

std::string Place(const TSheetFinding& finding)
{
    std::string text = "first at ";
    // A negative Glyph means the finding belongs to no cell, so only the pixel is named.
    if (finding.Glyph >= 0)
        text += "glyph " + std::to_string(finding.Glyph) + " (cell column " + std::to_string(finding.Column) + ", row "
            + std::to_string(finding.Row) + "), ";
    return text + "pixel " + std::to_string(finding.X) + ", " + std::to_string(finding.Y);
}

void Load(TPicture& picture, const std::string& fileName)
{
    picture.Bitmap().LoadFromFile(fileName);
}

void Flush(std::FILE* out)
{
    // fflush alone can miss an error left by an earlier buffered write, so ferror is checked as
    // well.
    if (std::fflush(out) != 0 || std::ferror(out))
        throw EPlatformError(PlatformMessages::SWriteError);
}

} // namespace

int TSheetCommands::Check(
    const std::string& fileName, const std::string& xText, const std::string& yText, std::FILE* out)
{
    // Both size texts become numbers first, before the picture file is read.
    const std::uint32_t x = TSheetChecks::CellSize(xText);
    const std::uint32_t y = TSheetChecks::CellSize(yText);
    TPicture picture;
    Load(picture, fileName);
    const TSheetReport report = TSheetChecks::Run(picture.AsBitmap(), x, y);

    std::fprintf(out, "picture: %d x %d pixels, %s\n", report.Width, report.Height, FormatName(report).c_str());
    std::fprintf(out, "cells: %lld across, %lld down, %llu %s of %u x %u pixels\n",
        static_cast<long long>(report.CellColumns), static_cast<long long>(report.CellRows),
        static_cast<unsigned long long>(report.Glyphs()), report.Glyphs() == 1 ? "glyph" : "glyphs", x, y);
    std::fprintf(out, "colours: %llu\n", static_cast<unsigned long long>(report.Colours));
    for (const TSheetFinding& finding : report.Findings)
        std::fprintf(out, "%s: %s; %s\n", finding.Level == flWarning ? "warning" : "note", finding.Text.c_str(),
            Place(finding).c_str());
    // Above MaxDuplicateGlyphs the sheet is not searched for duplicates, and this note says so
    // rather than the report staying silent.
    if (!report.DuplicatesChecked)
        std::fprintf(out, "note: more than %llu glyphs: duplicates were not looked for\n",
            static_cast<unsigned long long>(TSheetChecks::MaxDuplicateGlyphs));
    Flush(out);
    return report.HasWarning() ? ExitFindings : 0;
}

int TSheetCommands::Guess(const std::string& fileName, std::FILE* out)
{
    TPicture picture;
    Load(picture, fileName);
    const TCellSizeGuess::TResult guess = TCellSizeGuess::Run(picture.AsBitmap());
    // The proposal is printed as options that can be pasted back onto the command line.
    if (guess.Found)
        std::fprintf(out, "-x %u -y %u\n", guess.X, guess.Y);
    else
        std::fprintf(out, "no guess: %s\n", guess.Reason.c_str());
    Flush(out);
    return guess.Found ? 0 : ExitFindings;
}

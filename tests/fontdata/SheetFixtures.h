#pragma once

#include "TBitmap.h"
#include "TColor.h"
#include "TPicture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Pictures for the conversion tests, built in memory. Pixels are written
// straight into the rows, not through the bitmap's own colour mapping.
namespace SheetFixtures {

using TColourAt = std::function<TColor(int x, int y)>;
using TIndexAt = std::function<unsigned(int x, int y)>;

// 24 or 32 bits; the unused byte of 32-bit pixels is set to 0xFF.
std::unique_ptr<TPicture> TrueColour(int width, int height, TPixelFormat format, const TColourAt& colour);
// 1, 4 or 8 bits with the given colour table.
std::unique_ptr<TPicture> Indexed(
    int width, int height, TPixelFormat format, const std::vector<TColor>& palette, const TIndexAt& index);

// The five header lines of a completed run.
std::vector<std::string> Header(const std::string& source, const std::string& glyphs, const std::string& height);

// The text of a completed run, from the bitmap's own pixel read: whole cells
// column by column, "1" for any colour that is not black.
std::vector<std::string> Reference(
    const TPicture* picture, int cellWidth, int cellHeight, const std::string& source, const std::string& heightText);

std::string Binary(unsigned value, int digits);

// The sample sheet of tests/data, loaded.
std::unique_ptr<TPicture> SampleSheet();

} // namespace SheetFixtures

#include "TCellSizeGuess.h"

#include "TColourTally.h"
#include "TSheetPixels.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// A period must explain at least this much of the profile.
constexpr double MinScore = 0.3;
// A divisor of the best period that comes this close is the cell size.
constexpr double DivisorShare = 0.75;
// The fewest values left over after the fit for a score to count.
constexpr std::size_t MinFreedom = 24;

// Ink differs from the background by more than this in some channel, so
// that smoothed edges and JPEG noise on the background are no ink.
constexpr int InkDistance = 48;

bool IsInk(TColor colour, TColor background)
{
    const auto far = [](unsigned a, unsigned b) { return std::abs(int(a) - int(b)) > InkDistance; };
    return far(GetRValue(colour), GetRValue(background)) || far(GetGValue(colour), GetGValue(background))
        || far(GetBValue(colour), GetBValue(background));
}

} // namespace

double TCellSizeGuess::Score(const std::vector<double>& profile, int period)
{
    if (period < 2)
        return 0;
    const std::size_t p = std::size_t(period);
    const std::size_t blocks = profile.size() / p;
    // Too few values left to tell a period from chance.
    if (blocks < 4 || (blocks - 1) * (p - 1) < MinFreedom)
        return 0;
    const std::size_t n = blocks * p;
    // Each block (one cell column, or row) keeps its own level: some hold
    // no glyphs, others heavy ones, and that says nothing of the cell size.
    // What is left within the blocks is matched by the phases.
    std::vector<double> level(blocks, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        level[i / p] += profile[i];
    for (double& sum : level)
        sum /= double(p);
    double within = 0;
    std::vector<double> phase(p, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double d = profile[i] - level[i / p];
        within += d * d;
        phase[i % p] += d;
    }
    if (within <= 0)
        return 0;
    double between = 0;
    for (double sum : phase)
        between += sum * sum / double(blocks);
    const double explained = between / within;
    // As an adjusted R squared: p phases fit p - 1 values of noise for free.
    const double free = double(n - blocks);
    const double rest = double((blocks - 1) * (p - 1));
    return 1 - (1 - explained) * free / rest;
}

int TCellSizeGuess::Period(const std::vector<double>& profile)
{
    const int longest = std::min<int>(MaxCellSize, int(profile.size() / 4));
    int best = 0;
    double bestScore = MinScore;
    std::vector<double> scores(std::size_t(std::max(longest, 0)) + 1, 0.0);
    for (int p = 2; p <= longest; ++p) {
        scores[std::size_t(p)] = Score(profile, p);
        if (scores[std::size_t(p)] > bestScore) {
            best = p;
            bestScore = scores[std::size_t(p)];
        }
    }
    if (best == 0)
        return 0;
    for (int q = 2; q < best; ++q)
        if (best % q == 0 && scores[std::size_t(q)] >= DivisorShare * bestScore)
            return q;
    return best;
}

TCellSizeGuess::TResult TCellSizeGuess::Run(const TBitmap* bitmap)
{
    TResult result;
    if (!bitmap || bitmap->Empty()) {
        result.Reason = "the picture is empty";
        return result;
    }
    const TSheetPixels pixels(*bitmap);
    const int width = pixels.Width();
    const int height = pixels.Height();
    std::vector<std::uint8_t> indices(pixels.Indexed() ? std::size_t(width) : 0);
    std::vector<TColor> colours(pixels.Indexed() ? 0 : std::size_t(width));

    // The background: the commonest colour.
    TColor background = 0;
    std::array<std::uint64_t, 256> indexCount{};
    if (pixels.Indexed()) {
        for (int y = 0; y < height; ++y) {
            pixels.ReadIndices(y, indices.data());
            for (int x = 0; x < width; ++x)
                ++indexCount[indices[std::size_t(x)]];
        }
        TColourTally tally;
        for (unsigned i = 0; i < 256; ++i)
            if (indexCount[i] > 0)
                tally.Add(pixels.IndexColour(i), indexCount[i], 0, 0, 0);
        background = tally.Entries().front().Colour;
    } else {
        TColourTally tally;
        for (int y = 0; y < height; ++y) {
            pixels.ReadColours(y, colours.data());
            std::size_t start = 0;
            for (std::size_t x = 1; x <= std::size_t(width); ++x)
                if (x == std::size_t(width) || colours[x] != colours[start]) {
                    tally.Add(colours[start], x - start, 0, 0, 0);
                    start = x;
                }
        }
        background = tally.Entries().front().Colour;
    }

    std::array<std::uint8_t, 256> indexInk{};
    for (unsigned i = 0; i < 256; ++i)
        indexInk[i] = IsInk(pixels.IndexColour(i), background) ? 1 : 0;
    std::vector<double> across(std::size_t(width), 0.0);
    std::vector<double> down(std::size_t(height), 0.0);
    std::vector<std::uint32_t> columnInk(std::size_t(width), 0);
    std::uint64_t ink = 0;
    for (int y = 0; y < height; ++y) {
        std::uint32_t rowInk = 0;
        if (pixels.Indexed()) {
            pixels.ReadIndices(y, indices.data());
            for (int x = 0; x < width; ++x) {
                const std::uint8_t one = indexInk[indices[std::size_t(x)]];
                columnInk[std::size_t(x)] += one;
                rowInk += one;
            }
        } else {
            pixels.ReadColours(y, colours.data());
            TColor last = background;
            std::uint8_t lastInk = 0;
            for (int x = 0; x < width; ++x) {
                if (colours[std::size_t(x)] != last) {
                    last = colours[std::size_t(x)];
                    lastInk = IsInk(last, background) ? 1 : 0;
                }
                const std::uint8_t one = lastInk;
                columnInk[std::size_t(x)] += one;
                rowInk += one;
            }
        }
        down[std::size_t(y)] = rowInk;
        ink += rowInk;
    }
    for (int x = 0; x < width; ++x)
        across[std::size_t(x)] = columnInk[std::size_t(x)];
    if (ink == 0) {
        result.Reason = "the picture has no ink: every pixel has about the colour of the background";
        return result;
    }

    int x = Period(across);
    int y = Period(down);
    // A strip of glyphs is one cell high (or wide): its other side repeats
    // nowhere, but is no more than three times the size of the side that does.
    if (x > 0 && y == 0 && height <= 3 * x)
        y = height;
    else if (y > 0 && x == 0 && width <= 3 * y)
        x = width;
    if (x == 0 || y == 0) {
        result.Reason = x == 0 && y == 0 ? "no cell width or height repeats in the ink"
            : x == 0                     ? "no cell width repeats in the ink"
                                         : "no cell height repeats in the ink";
        return result;
    }
    result.Found = true;
    result.X = std::uint32_t(x);
    result.Y = std::uint32_t(y);
    return result;
}

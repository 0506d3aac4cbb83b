#include "TGlyFont.h"

#include <bit>

std::uint64_t TGlyFont::OneCount() const
{
    std::uint64_t ones = 0;
    for (const std::uint8_t byte : FBits)
        ones += std::uint64_t(std::popcount(byte));
    return ones;
}

void TGlyFont::SetHeader(std::string sourceFileName, std::string heightText, int height)
{
    FSourceFileName = std::move(sourceFileName);
    FHeightText = std::move(heightText);
    FHeight = height;
}

void TGlyFont::SetWidth(int width)
{
    FWidth = width;
}

std::uint8_t* TGlyFont::AddGlyph()
{
    const std::size_t size = GlyphBytes();
    // Grows by doubling: the count on line 4 is a claim, not a size to trust.
    FBits.resize(FBits.size() + size);
    ++FCount;
    return FBits.data() + (FCount - 1) * size;
}

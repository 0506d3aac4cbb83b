#include "TGlyFont.h"

#include <bit>
#include <cstring>

std::uint64_t TGlyFont::OneCount() const
{
    // Eight bytes at a time, counted in the word (no popcount instruction
    // is assumed of the machine).
    std::uint64_t ones = 0;
    std::size_t i = 0;
    for (; i + 8 <= FBits.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, FBits.data() + i, 8);
        word -= (word >> 1) & 0x5555555555555555ULL;
        word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
        word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        ones += (word * 0x0101010101010101ULL) >> 56;
    }
    for (; i < FBits.size(); ++i)
        ones += std::uint64_t(std::popcount(FBits[i]));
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

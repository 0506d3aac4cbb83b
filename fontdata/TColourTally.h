#pragma once

#include "TColor.h"

#include <cstdint>
#include <vector>

// How often each colour occurs and where it first shows in the conversion's
// glyph order: an open-addressed table, since a sheet that went through JPEG
// holds thousands of colours and a true-colour sheet millions of pixels.
class TColourTally {
public:
    struct TEntry {
        TColor Colour = 0;
        std::uint64_t Count = 0;
        // The lowest glyph number that holds the colour and, in that cell,
        // its first pixel in reading order.
        std::int64_t Glyph = -1;
        int X = 0;
        int Y = 0;
    };

    TColourTally();

    // Counts count pixels of one colour; glyph, x and y are the first of them.
    void Add(TColor colour, std::uint64_t count, std::int64_t glyph, int x, int y);
    std::size_t Size() const { return FSize; }
    // The colours seen, most frequent first (equal counts by colour value).
    std::vector<TEntry> Entries() const;

private:
    void Grow();

    struct TSlot {
        // Colour + 1; 0 marks a free slot.
        std::uint32_t Key = 0;
        TEntry Entry;
    };
    std::vector<TSlot> FSlots;
    std::size_t FSize = 0;
};

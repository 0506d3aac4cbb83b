/*
 * Tallies pixel counts per colour in an open-addressed hash table with linear probing. Keys are
 * the 24-bit colour plus one, so 0 marks a free slot. The table starts at 64 slots and doubles
 * before it would be more than half full. Entries copies the used slots and sorts them.
 */
#include "TColourTally.h"

#include <algorithm>

namespace {

// Multiplies the key by a fixed 64-bit constant, keeps the bits from 40 up and masks them, so mask
// must be one less than a power of two.
std::size_t SlotOf(std::uint32_t key, std::size_t mask)
{
    return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

} // namespace

TColourTally::TColourTally()
    : FSlots(64)
{
}

void TColourTally::Add(TColor colour, std::uint64_t count, std::int64_t glyph, int x, int y)
{
    // Adding one keeps black (0) apart from a free slot; colours differing only in the top byte
    // count as one.
    const std::uint32_t key = (colour & 0xFFFFFF) + 1;
    std::size_t mask = FSlots.size() - 1;
    std::size_t i = SlotOf(key, mask);
    while (FSlots[i].Key != 0 && FSlots[i].Key != key)
        i = (i + 1) & mask;
    TSlot* slot = &FSlots[i];
    if (slot->Key == 0) {
        // Grows before the insert would pass half load, e.g. 64 slots holding 32: 33 * 2 = 66 >
        // 64, so 128 slots; the probe is redone since slot no longer points into the table.
        if ((FSize + 1) * 2 > FSlots.size()) {
            Grow();
            mask = FSlots.size() - 1;
            i = SlotOf(key, mask);
            while (FSlots[i].Key != 0)
                i = (i + 1) & mask;
            slot = &FSlots[i];
        }
        slot->Key = key;
        slot->Entry.Colour = colour & 0xFFFFFF;
        ++FSize;
    }
    TEntry& entry = slot->Entry;
    entry.Count += count;
    // A strict "<" keeps the first position seen when the same glyph is added again.
    if (entry.Glyph < 0 || glyph < entry.Glyph) {
        entry.Glyph = glyph;
        entry.X = x;
        entry.Y = y;
    }
}

void TColourTally::Grow()
{
    std::vector<TSlot> old(FSlots.size() * 2);
    old.swap(FSlots);
    const std::size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Key == 0)
            continue;
        std::size_t i = SlotOf(slot.Key, mask);
        while (FSlots[i].Key != 0)
            i = (i + 1) & mask;
        FSlots[i] = slot;
    }
}

std::vector<TColourTally::TEntry> TColourTally::Entries() const
{
    std::vector<TEntry> entries;
    entries.reserve(FSize);
    for (const TSlot& slot : FSlots)
        if (slot.Key != 0)
            entries.push_back(slot.Entry);
    std::sort(entries.begin(), entries.end(),
        [](const TEntry& a, const TEntry& b) { return a.Count != b.Count ? a.Count > b.Count : a.Colour < b.Colour; });
    return entries;
}

#pragma once

#include <cstddef>
#include <deque>

// The palette state of one drawing surface. A palette display would map the
// selected palette into the hardware; on a true-colour display nothing needs
// mapping, so the steps are only kept in a log that tests can read. The log
// holds the latest steps only, so that a program that paints for days keeps
// no more than a few hundred bytes of it.
class TPaletteDevice {
public:
    // What a surface holds before any palette was selected into it.
    static constexpr unsigned StockPalette = 0xFFFFFFFFu;
    // The most steps the log keeps; older ones are dropped first.
    static constexpr std::size_t MaxLogSteps = 64;

    enum TStepKind { skSelect, skRealize };
    struct TStep {
        TStepKind Kind;
        const void* Surface;
        unsigned Palette;
        bool ForceBackground;
    };

    explicit TPaletteDevice(const void* surface);

    // Selects palette into the surface and gives the one selected before.
    unsigned SelectPalette(unsigned palette, bool forceBackground);
    // Maps the selected palette; gives the number of entries that changed,
    // always 0 here.
    unsigned RealizePalette();
    unsigned Selected() const { return FSelected; }

    // The latest steps, oldest first.
    static const std::deque<TStep>& Log();
    static void ClearLog();

private:
    static void Record(const TStep& step);

    const void* FSurface;
    unsigned FSelected = StockPalette;
};

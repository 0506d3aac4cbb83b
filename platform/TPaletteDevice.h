#pragma once

#include <vector>

// The palette state of one drawing surface. A palette display would map the
// selected palette into the hardware; on a true-colour display nothing needs
// mapping, so the steps are only kept in a log that tests can read.
class TPaletteDevice {
public:
    // What a surface holds before any palette was selected into it.
    static constexpr unsigned StockPalette = 0xFFFFFFFFu;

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

    static const std::vector<TStep>& Log();
    static void ClearLog();

private:
    const void* FSurface;
    unsigned FSelected = StockPalette;
};

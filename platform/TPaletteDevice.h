#pragma once

#include "TPaletteLog.h"

// The palette state of one drawing surface. A palette display would map the
// selected palette into the hardware; on a true-colour display nothing needs
// mapping, so the steps are only kept in the log of the surface's owner.
class TPaletteDevice {
public:
    // What a surface holds before any palette was selected into it.
    static constexpr unsigned StockPalette = 0xFFFFFFFFu;

    // log must outlive the device.
    TPaletteDevice(const void* surface, TPaletteLog& log);

    // Selects palette into the surface and gives the one selected before.
    unsigned SelectPalette(unsigned palette, bool forceBackground);
    // Maps the selected palette; gives the number of entries that changed,
    // always 0 here.
    unsigned RealizePalette();
    unsigned Selected() const { return FSelected; }

private:
    const void* FSurface;
    TPaletteLog& FLog;
    unsigned FSelected = StockPalette;
};

/*
 * Tracks the palette selected into one surface and logs each select and realise step.
 */
#include "TPaletteDevice.h"

TPaletteDevice::TPaletteDevice(const void* surface, TPaletteLog& log)
    : FSurface(surface)
    , FLog(log)
{
}

unsigned TPaletteDevice::SelectPalette(unsigned palette, bool forceBackground)
{
    const unsigned previous = FSelected;
    FSelected = palette;
    FLog.Record({TPaletteLog::skSelect, FSurface, palette, forceBackground});
    return previous;
}

unsigned TPaletteDevice::RealizePalette()
{
    // Logs the palette selected now; nothing is remapped, so no entries change.
    FLog.Record({TPaletteLog::skRealize, FSurface, FSelected, false});
    return 0;
}

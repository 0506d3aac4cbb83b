#include "TPaletteDevice.h"

namespace {

std::vector<TPaletteDevice::TStep>& Steps()
{
    static std::vector<TPaletteDevice::TStep> steps;
    return steps;
}

} // namespace

TPaletteDevice::TPaletteDevice(const void* surface)
    : FSurface(surface)
{
}

unsigned TPaletteDevice::SelectPalette(unsigned palette, bool forceBackground)
{
    const unsigned previous = FSelected;
    FSelected = palette;
    Steps().push_back({skSelect, FSurface, palette, forceBackground});
    return previous;
}

unsigned TPaletteDevice::RealizePalette()
{
    Steps().push_back({skRealize, FSurface, FSelected, false});
    return 0;
}

const std::vector<TPaletteDevice::TStep>& TPaletteDevice::Log()
{
    return Steps();
}

void TPaletteDevice::ClearLog()
{
    Steps().clear();
}

#include "TPaletteDevice.h"

namespace {

std::deque<TPaletteDevice::TStep>& Steps()
{
    static std::deque<TPaletteDevice::TStep> steps;
    return steps;
}

} // namespace

TPaletteDevice::TPaletteDevice(const void* surface)
    : FSurface(surface)
{
}

void TPaletteDevice::Record(const TStep& step)
{
    std::deque<TStep>& steps = Steps();
    if (steps.size() >= MaxLogSteps)
        steps.pop_front();
    steps.push_back(step);
}

unsigned TPaletteDevice::SelectPalette(unsigned palette, bool forceBackground)
{
    const unsigned previous = FSelected;
    FSelected = palette;
    Record({skSelect, FSurface, palette, forceBackground});
    return previous;
}

unsigned TPaletteDevice::RealizePalette()
{
    Record({skRealize, FSurface, FSelected, false});
    return 0;
}

const std::deque<TPaletteDevice::TStep>& TPaletteDevice::Log()
{
    return Steps();
}

void TPaletteDevice::ClearLog()
{
    Steps().clear();
}

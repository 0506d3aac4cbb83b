/*
 * Appends palette steps, dropping the oldest once MaxSteps are held.
 */
#include "TPaletteLog.h"

void TPaletteLog::Record(const TStep& step)
{
    if (FSteps.size() >= MaxSteps)
        FSteps.pop_front();
    FSteps.push_back(step);
}

/*
 * Fires a graphic's change handler, doing nothing when none is set.
 */
#include "TGraphic.h"

TGraphic::~TGraphic() = default;

void TGraphic::Changed()
{
    if (OnChange)
        OnChange();
}

/*
 * Classifies a colour by its high byte and resolves it to plain RGB.
 */
#include "TColor.h"

#include "TSysColors.h"

TColorKind ColorKind(TColor color)
{
    switch (color >> 24) {
    case 0x00:
        return ckPlain;
    case 0x02:
        return ckPaletteRelative;
    case 0x80:
        return ckSystem;
    default:
        return ckOther;
    }
}

TColor ColorToRGB(TColor color)
{
    if (ColorKind(color) == ckSystem)
        return TSysColors::Get(int(color & 0xFF));
    // Other kinds just drop the high byte, e.g. 0x02FF0000 gives 0xFF0000.
    return color & 0xFFFFFF;
}

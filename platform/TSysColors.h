#pragma once

#include "TColor.h"

// The system colours by index (0..30). They start at the classic desktop
// values; the desktop program fills them from its toolkit's palette.
class TSysColors {
public:
    static constexpr int Count = 31;
    static TColor Get(int index);
    static void Set(int index, TColor rgb);
    static void Reset();
};

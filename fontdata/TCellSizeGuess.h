#pragma once

#include "TBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

// Proposes a cell size from the sheet's ink, the pixels that differ clearly
// from the commonest colour (the background). Along each axis the ink per pixel
// column (row) is a profile; a cell size of p splits it into p phases, and
// the size whose phases explain the most of the profile, corrected for the
// freedom that more phases give, wins. Multiples of the true size explain
// as much, so the smallest divisor that comes close is taken.
class TCellSizeGuess {
public:
    struct TResult {
        bool Found = false;
        std::uint32_t X = 0;
        std::uint32_t Y = 0;
        // Why there is no guess, for the user.
        std::string Reason;
    };

    // Sizes from 2 up to this are tried.
    static constexpr int MaxCellSize = 512;

    static TResult Run(const TBitmap* bitmap);

    // The period of one profile, 0 when none stands out.
    static int Period(const std::vector<double>& profile);
    // How much of the profile p phases explain, corrected for their number:
    // 1 for a perfect fit, 0 or less for what noise would give.
    static double Score(const std::vector<double>& profile, int period);
};

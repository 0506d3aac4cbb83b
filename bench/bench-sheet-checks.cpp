// The sheet checks and the cell-size guess on the whole-plane sheet (or the
// sheet given): the best of several runs of each.
//   bench-sheet-checks [SHEET.bmp [X Y]]

#include "BenchSheets.h"
#include "EPlatformError.h"
#include "TBitmap.h"
#include "TCellSizeGuess.h"
#include "TSheetChecks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Runs = 7;

// Runs the callable Runs times on the steady clock and returns the shortest time in milliseconds;
// the starting 1e300 loses to any real time.
template <typename F>
double BestMilliseconds(F&& run)
{
    double best = 1e300;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        TBitmap bitmap;
        // Cells stay 16 x 16 unless both X and Y are given.
        std::uint32_t x = 16;
        std::uint32_t y = 16;
        if (argc >= 2) {
            bitmap.LoadFromFile(argv[1]);
            // With exactly one number after the sheet, that number is ignored and the default
            // cells stay.
            if (argc >= 4) {
                x = TSheetChecks::CellSize(argv[2]);
                y = TSheetChecks::CellSize(argv[3]);
            }
        } else {
            // With no arguments, the generated 4096 x 4096 plane of 16 x 16 cells is used.
            MakeGlyphPlane(bitmap);
        }
        std::size_t findings = 0;
        // The count is taken inside the timed lambda, so the printed number comes from the last
        // run.
        const double checks = BestMilliseconds([&] { findings = TSheetChecks::Run(&bitmap, x, y).Findings.size(); });
        TCellSizeGuess::TResult guess;
        // The result of every run overwrites guess; the last one is printed.
        const double guessing = BestMilliseconds([&] { guess = TCellSizeGuess::Run(&bitmap); });
        std::printf("sheet %d x %d, %d bits per pixel, cells %u x %u\n", bitmap.Width(), bitmap.Height(),
            TBitmap::BitsPerPixel(bitmap.PixelFormat()), x, y);
        std::printf("checks: %.1f ms (%zu findings)\n", checks, findings);
        // When no size is found, Reason says why.
        if (guess.Found)
            std::printf("guess:  %.1f ms (-x %u -y %u)\n", guessing, guess.X, guess.Y);
        else
            std::printf("guess:  %.1f ms (none: %s)\n", guessing, guess.Reason.c_str());
    } catch (const EPlatformError& error) {
        // An EPlatformError from any step above ends the program with status 1; other exceptions
        // are not caught here.
        std::fprintf(stderr, "bench-sheet-checks: %s\n", error.what());
        return 1;
    }
    return 0;
}

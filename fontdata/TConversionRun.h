#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

class TConvertHost;

// One conversion from the first line to the last: the host, the cell sizes,
// the rows not yet handed over, the counters and the dispatch clock, with a
// method for each step. Made by TFontConverter for every run.
class TConversionRun {
public:
    TConversionRun(TConvertHost& host, std::chrono::nanoseconds dispatchInterval);
    ~TConversionRun();

    // Errors are thrown as EPlatformError at the step where they arise; the
    // Cancel button is disabled on every way out.
    void Execute();

private:
    struct TPixelSource;
    class TPendingRows;
    using TClock = std::chrono::steady_clock;

    void Start();
    std::int64_t CellRowsOfColumn();
    bool WholeCellFits();
    void WholeCell(std::int64_t column, std::int64_t cellRow);
    bool CellByPixels(std::int64_t column, std::int64_t cellRow);
    void PixelRun(std::int64_t x, std::int64_t y, std::uint32_t count);
    void EndRow();
    void EndCell();
    void ClockCheck();
    void Dispatch();
    void HandOver();
    bool CancelTaken();
    void Cancel();
    void Finish();

    TConvertHost& FHost;
    const std::chrono::nanoseconds FDispatchInterval;
    // A zero interval: events before every pixel, every row handed over as it is made.
    const bool FEventsBeforeEveryPixel;

    std::uint32_t FCellWidth = 0;
    std::uint32_t FCellHeight = 0;
    std::uint64_t FCellPixels = 0;
    // A cell's rows with their line ends, and the empty line after them.
    std::size_t FCellBytes = 0;
    std::int64_t FCellColumns = 0;
    std::uint64_t FCellsTotal = 0;

    std::uint64_t FRowCount = 0;
    std::uint64_t FCellsDone = 0;
    unsigned FUntilClockCheck = 0;
    TClock::time_point FLastDispatch;
    // Taken from the host and not yet acted on.
    bool FCancelTaken = false;

    std::unique_ptr<TPixelSource> FSource;
    std::unique_ptr<TPendingRows> FPending;
};

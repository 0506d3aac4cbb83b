#pragma once

#include <chrono>

class TConvertHost;

// One conversion run: the header, every whole cell column by column as rows
// of "0" (black) and "1" (anything else), then the glyph count and height.
// Errors are thrown as EPlatformError at the step where they arise; the Cancel
// button is disabled on every way out.
class TFontConverter {
public:
    explicit TFontConverter(TConvertHost& host);

    // Events are dispatched before a pixel when this much time has passed
    // since the last dispatch; rows reach the host with each dispatch. Zero
    // dispatches before every pixel and hands over every row as it is made.
    void SetDispatchInterval(std::chrono::nanoseconds interval);

    void Run();

private:
    TConvertHost& FHost;
    std::chrono::nanoseconds FDispatchInterval{std::chrono::milliseconds(10)};
};

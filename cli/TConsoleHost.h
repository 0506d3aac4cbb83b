#pragma once

#include "TConvertHost.h"

#include <chrono>
#include <cstdint>
#include <string>

class TFontText;
class TPicture;

// Hosts a conversion run for the command line: the sizes as typed on it, the
// text streamed out as it is made, and a progress line on a terminal for
// long runs.
class TConsoleHost : public TConvertHost {
public:
    TConsoleHost(std::string xSizeText, std::string ySizeText, std::string sourceFileName, const TPicture* picture,
        TFontText& text);
    ~TConsoleHost() override;

    std::string XSizeText() override;
    std::string YSizeText() override;
    std::string SourceFileName() override;
    const TPicture* Picture() override;

    bool TakeCancelRequest() override;
    void SetCancelEnabled(bool enabled) override;

    void ClearLines() override;
    void AppendLines(std::string_view lines) override;
    void SetLine(std::size_t index, std::string_view text) override;

    void ProcessMessages() override;
    void Progress(std::uint64_t cellsDone, std::uint64_t cellsTotal) override;

    // The progress line goes to this descriptor when it is a terminal.
    void SetProgressHandle(int handle);
    // Removes the progress line, if one is shown.
    void ClearProgress();

private:
    std::string FXSizeText;
    std::string FYSizeText;
    std::string FSourceFileName;
    const TPicture* FPicture;
    bool FCancelRequested = false;
    TFontText& FText;

    int FProgressHandle = -1;
    std::chrono::steady_clock::time_point FStarted;
    std::chrono::steady_clock::time_point FLastShown;
    std::size_t FShownLength = 0;
};

#pragma once

#include "TConvertHost.h"

class TfmMain;

// The conversion's view of the main window: sizes from the edit fields,
// rows into the text view in one insertion per dispatch, events dispatched
// when the run asks, the cancel request and button of the window.
class TWindowConvertHost : public TConvertHost {
public:
    explicit TWindowConvertHost(TfmMain& window);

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

private:
    TfmMain& FWindow;
};

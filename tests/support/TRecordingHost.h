#pragma once

#include "TConvertHost.h"
#include "TFontText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A conversion host that records what the run does and lets a test or the
// fuzzer step in where the desktop would dispatch events. Pure C++: the fuzz
// project builds it without Qt.
class TRecordingHost : public TConvertHost {
public:
    std::string XText = "8";
    std::string YText = "16";
    // Given from the second YSizeText call on, when set.
    std::function<std::string()> YTextAtEnd;
    std::string Source = "/fonts/sheet.bmp";
    const TPicture* CurrentPicture = nullptr;

    bool CancelFlag = false;
    std::vector<bool> CancelEnabledLog;
    // Called inside every ProcessMessages; the count comes first.
    std::function<void(TRecordingHost&)> OnProcessMessages;

    TFontText Lines;
    std::vector<std::string> Appended;
    std::uint64_t ProcessMessagesCalls = 0;
    int YSizeTextCalls = 0;
    std::uint64_t LastCellsDone = 0;
    std::uint64_t LastCellsTotal = 0;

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

    // Sets OnProcessMessages to ask for a cancel in dispatch number n
    // (counted from 1 since the last ResetLog).
    void CancelAtDispatch(std::uint64_t n);

    // The state the run left the Cancel button in (false before any call).
    bool CancelEnabled() const;

    // Forgets what was recorded, keeps the text and the settings.
    void ResetLog();
};

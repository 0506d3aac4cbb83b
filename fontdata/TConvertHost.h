#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TPicture;

// What a conversion run needs of the program that hosts it: the desktop
// window, the command-line converter or a test.
class TConvertHost {
public:
    virtual ~TConvertHost();

    virtual std::string XSizeText() = 0;
    // Read at the start and again at the end of the run.
    virtual std::string YSizeText() = 0;
    virtual std::string SourceFileName() = 0;
    // The picture to read; asked again after every dispatch. May be nullptr.
    virtual const TPicture* Picture() = 0;

    // Whether a cancel has been requested since the last call; the request is
    // cleared by taking it. Asked before every pixel the run reads one by one,
    // and before every whole cell.
    virtual bool TakeCancelRequest() = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;

    virtual void ClearLines() = 0;
    // One or more whole lines, each ended by '\n' (which is not part of it).
    virtual void AppendLines(std::string_view lines) = 0;
    // Replaces line `index` (from 0). Index 0 also brings the view back to the top.
    virtual void SetLine(std::size_t index, std::string_view text) = 0;

    // Lets the host dispatch its pending events.
    virtual void ProcessMessages() = 0;
    // Cells done out of all whole cells, at every dispatch and at the end.
    virtual void Progress(std::uint64_t cellsDone, std::uint64_t cellsTotal);
};

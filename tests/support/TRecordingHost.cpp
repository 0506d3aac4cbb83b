/*
 * Answers the host's queries from public fields and records the calls: it counts dispatches and
 * YSizeText calls, logs Cancel states and appended text, and keeps the last progress, until
 * ResetLog clears the records.
 */
#include "TRecordingHost.h"

#include <utility>

std::string TRecordingHost::XSizeText()
{
    return XText;
}

std::string TRecordingHost::YSizeText()
{
    ++YSizeTextCalls;
    // The first call since ResetLog gets YText. Later calls get YTextAtEnd's answer when it is
    // set.
    if (YSizeTextCalls > 1 && YTextAtEnd)
        return YTextAtEnd();
    return YText;
}

std::string TRecordingHost::SourceFileName()
{
    return Source;
}

const TPicture* TRecordingHost::Picture()
{
    return CurrentPicture;
}

bool TRecordingHost::TakeCancelRequest()
{
    // Returns the flag and clears it, so each request is taken once.
    return std::exchange(CancelFlag, false);
}

void TRecordingHost::SetCancelEnabled(bool enabled)
{
    CancelEnabledLog.push_back(enabled);
}

void TRecordingHost::ClearLines()
{
    Lines.Clear();
}

void TRecordingHost::AppendLines(std::string_view lines)
{
    Appended.emplace_back(lines);
    Lines.AppendLines(lines);
}

void TRecordingHost::SetLine(std::size_t index, std::string_view text)
{
    Lines.SetLine(index, text);
}

void TRecordingHost::ProcessMessages()
{
    ++ProcessMessagesCalls;
    if (OnProcessMessages)
        OnProcessMessages(*this);
}

void TRecordingHost::Progress(std::uint64_t cellsDone, std::uint64_t cellsTotal)
{
    LastCellsDone = cellsDone;
    LastCellsTotal = cellsTotal;
}

void TRecordingHost::CancelAtDispatch(std::uint64_t n)
{
    OnProcessMessages = [n](TRecordingHost& host) {
        // The count is raised before this runs, so n = 1 fires in the first dispatch, and only
        // once until ResetLog sets the count back to zero.
        if (host.ProcessMessagesCalls == n)
            host.CancelFlag = true;
    };
}

bool TRecordingHost::CancelEnabled() const
{
    return !CancelEnabledLog.empty() && CancelEnabledLog.back();
}

void TRecordingHost::ResetLog()
{
    CancelEnabledLog.clear();
    Appended.clear();
    ProcessMessagesCalls = 0;
    YSizeTextCalls = 0;
}

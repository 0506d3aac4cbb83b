/*
 * Implements the host side of a conversion on public fields that a test sets and reads. Size
 * texts, source and picture are returned from fields. Line changes go to Lines, and every append
 * is also logged. Cancel-enable calls, dispatch count and the last progress are recorded. ResetLog
 * clears only the logs and counters, so texts, picture and lines carry over to the next run.
 */
#include "TTestHost.h"

#include <utility>

std::string TTestHost::XSizeText()
{
    return XText;
}

std::string TTestHost::YSizeText()
{
    ++YSizeTextCalls;
    // From the second read on, YTextAtEnd, if set, replaces YText, so a Y Size read at the end of
    // a run sees the changed value.
    if (YSizeTextCalls > 1 && YTextAtEnd)
        return YTextAtEnd();
    return YText;
}

std::string TTestHost::SourceFileName()
{
    return Source;
}

const TPicture* TTestHost::Picture()
{
    return CurrentPicture;
}

bool TTestHost::TakeCancelRequest()
{
    // The request is returned and cleared at once, so one request stops one run.
    return std::exchange(CancelFlag, false);
}

void TTestHost::SetCancelEnabled(bool enabled)
{
    CancelEnabledLog.push_back(enabled);
}

void TTestHost::ClearLines()
{
    Lines.Clear();
}

void TTestHost::AppendLines(std::string_view lines)
{
    Appended.emplace_back(lines);
    Lines.AppendLines(lines);
}

void TTestHost::SetLine(std::size_t index, std::string_view text)
{
    Lines.SetLine(index, text);
}

void TTestHost::ProcessMessages()
{
    ++ProcessMessagesCalls;
    if (OnProcessMessages)
        OnProcessMessages(*this);
}

void TTestHost::Progress(std::uint64_t cellsDone, std::uint64_t cellsTotal)
{
    LastCellsDone = cellsDone;
    LastCellsTotal = cellsTotal;
}

void TTestHost::ResetLog()
{
    CancelEnabledLog.clear();
    Appended.clear();
    ProcessMessagesCalls = 0;
    YSizeTextCalls = 0;
}

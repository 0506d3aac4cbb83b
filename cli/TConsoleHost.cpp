/*
 * Serves a converter from the command line. The size texts, source name and picture are fixed at
 * construction, and line changes go straight to the TFontText. Progress writes a status line that
 * overwrites itself on a terminal. Cancel enabling and message processing do nothing here.
 */
#include "TConsoleHost.h"

#include "TFontText.h"

#include <string>
#include <utility>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A run shorter than this shows no progress at all.
constexpr auto ProgressDelay = std::chrono::milliseconds(500);
constexpr auto ProgressRefresh = std::chrono::milliseconds(100);

// Writes text in as many pieces as write takes; a failure drops the rest without throwing, unlike
// WriteToStandardOutput.
void WriteAll(int handle, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(handle, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += std::size_t(written);
    }
}

} // namespace

TConsoleHost::TConsoleHost(
    std::string xSizeText, std::string ySizeText, std::string sourceFileName, const TPicture* picture, TFontText& text)
    : FXSizeText(std::move(xSizeText))
    , FYSizeText(std::move(ySizeText))
    , FSourceFileName(std::move(sourceFileName))
    , FPicture(picture)
    , FText(text)
    , FStarted(Clock::now())
{
}

TConsoleHost::~TConsoleHost()
{
    ClearProgress();
}

std::string TConsoleHost::XSizeText()
{
    return FXSizeText;
}

std::string TConsoleHost::YSizeText()
{
    return FYSizeText;
}

std::string TConsoleHost::SourceFileName()
{
    return FSourceFileName;
}

const TPicture* TConsoleHost::Picture()
{
    return FPicture;
}

bool TConsoleHost::TakeCancelRequest()
{
    // Gives the flag and resets it to false, so each request is reported once.
    return std::exchange(FCancelRequested, false);
}

void TConsoleHost::SetCancelEnabled(bool) { }

void TConsoleHost::ClearLines()
{
    FText.Clear();
}

void TConsoleHost::AppendLines(std::string_view lines)
{
    FText.AppendLines(lines);
}

void TConsoleHost::SetLine(std::size_t index, std::string_view text)
{
    FText.SetLine(index, text);
}

void TConsoleHost::ProcessMessages() { }

void TConsoleHost::SetProgressHandle(int handle)
{
    // A descriptor that is not a terminal, such as a file or a pipe, turns progress off (-1).
    FProgressHandle = handle >= 0 && ::isatty(handle) ? handle : -1;
}

void TConsoleHost::Progress(std::uint64_t cellsDone, std::uint64_t cellsTotal)
{
    if (FProgressHandle < 0 || cellsTotal == 0)
        return;
    const auto now = Clock::now();
    // The first line waits until ProgressDelay has passed since construction; once a line is
    // shown, each later one waits ProgressRefresh after the last.
    if (now - FStarted < ProgressDelay || (FShownLength > 0 && now - FLastShown < ProgressRefresh))
        return;
    FLastShown = now;
    std::string line = "\rglyphcut-convert: " + std::to_string(cellsDone) + " of " + std::to_string(cellsTotal)
        + " glyphs (" + std::to_string(cellsDone * 100 / cellsTotal) + "%)";
    // The length leaves out the leading '\r'. A shorter line is padded to hide the tail of the one
    // before it, so a 38-character line after a 40-character one gets 2 spaces.
    const std::size_t length = line.size() - 1;
    if (length < FShownLength)
        line.append(FShownLength - length, ' ');
    FShownLength = length;
    WriteAll(FProgressHandle, line);
}

void TConsoleHost::ClearProgress()
{
    if (FShownLength == 0)
        return;
    // A '\r', FShownLength blanks and another '\r' leave the cursor at the start of an empty line.
    std::string blank(FShownLength + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    WriteAll(FProgressHandle, blank);
    FShownLength = 0;
}

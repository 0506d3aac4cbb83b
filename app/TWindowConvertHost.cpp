/*
 * Adapts the main window to the converter's host interface: each call reads or writes one part of
 * the window, its edit fields, picture, text view, cancel flag and button, or progress bar.
 */
#include "TWindowConvertHost.h"

#include "ImageAspect.h"
#include "Memo.h"
#include "fmFont.h"
#include "ui_fmFont.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <utility>

TWindowConvertHost::TWindowConvertHost(TfmMain& window)
    : FWindow(window)
{
}

std::string TWindowConvertHost::XSizeText()
{
    return FWindow.ui->edHSz->text().toUtf8().toStdString();
}

std::string TWindowConvertHost::YSizeText()
{
    return FWindow.ui->edVSz->text().toUtf8().toStdString();
}

std::string TWindowConvertHost::SourceFileName()
{
    return FWindow.FFileName.toUtf8().toStdString();
}

const TPicture* TWindowConvertHost::Picture()
{
    return &FWindow.ui->Image1->Picture();
}

bool TWindowConvertHost::TakeCancelRequest()
{
    // Reads and clears the flag in one step, so one Cancel click is reported only once.
    return std::exchange(FWindow.FCancelRequested, false);
}

void TWindowConvertHost::SetCancelEnabled(bool enabled)
{
    FWindow.ui->btCancel->setEnabled(enabled);
}

void TWindowConvertHost::ClearLines()
{
    FWindow.ui->Memo1->Clear();
}

void TWindowConvertHost::AppendLines(std::string_view lines)
{
    // The caret follows the newest rows, and the view with it.
    FWindow.ui->Memo1->AppendLines(lines);
}

void TWindowConvertHost::SetLine(std::size_t index, std::string_view text)
{
    // Line 1 last of all: the caret ends at the end of line 1, the view at the top.
    FWindow.ui->Memo1->SetLine(int(index), text);
}

void TWindowConvertHost::ProcessMessages()
{
    // Dispatching is emitted before events are processed, so connected code runs first.
    emit FWindow.Dispatching();
    QCoreApplication::processEvents();
}

void TWindowConvertHost::Progress(std::uint64_t cellsDone, std::uint64_t cellsTotal)
{
    // The value is in thousandths, to match the bar's 0..1000 range set by the window: 250 cells
    // done of 1000 gives 250, and a total of 0 gives 0.
    const int value = cellsTotal == 0 ? 0 : int(cellsDone * 1000 / cellsTotal);
    FWindow.FProgress->setValue(value);
}

#include "TWindowConvertHost.h"

#include "ImageAspect.h"
#include "fmFont.h"
#include "ui_fmFont.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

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

bool& TWindowConvertHost::CancelRequested()
{
    return FWindow.FCancelRequested;
}

void TWindowConvertHost::SetCancelEnabled(bool enabled)
{
    FWindow.ui->btCancel->setEnabled(enabled);
}

void TWindowConvertHost::ClearLines()
{
    FWindow.ui->Memo1->clear();
}

void TWindowConvertHost::AppendLines(std::string_view lines)
{
    QPlainTextEdit* memo = FWindow.ui->Memo1;
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    // One edit for the whole batch: the view lays out and repaints once.
    cursor.beginEditBlock();
    cursor.insertText(QString::fromUtf8(lines.data(), qsizetype(lines.size())));
    cursor.endEditBlock();
    // The caret follows the newest rows, and the view with it.
    memo->setTextCursor(cursor);
}

void TWindowConvertHost::SetLine(std::size_t index, std::string_view text)
{
    QPlainTextEdit* memo = FWindow.ui->Memo1;
    QTextDocument* document = memo->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    while (std::size_t(FWindow.LineCount()) <= index) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
    }
    cursor.setPosition(document->findBlockByNumber(int(index)).position());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    cursor.endEditBlock();
    memo->setTextCursor(cursor);
    if (index == 0) {
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->minimum());
        memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->minimum());
    }
}

void TWindowConvertHost::ProcessMessages()
{
    if (FWindow.DispatchHook)
        FWindow.DispatchHook();
    QCoreApplication::processEvents();
}

void TWindowConvertHost::Progress(std::uint64_t cellsDone, std::uint64_t cellsTotal)
{
    const int value = cellsTotal == 0 ? 0 : int(cellsDone * 1000 / cellsTotal);
    FWindow.FProgress->setValue(value);
}

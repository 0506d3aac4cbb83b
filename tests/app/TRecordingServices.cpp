/*
 * Stands in for the main window's dialog services in tests: file dialogs are answered by Choose or
 * from the queue in Answers, the export dialog by Export, and error boxes are recorded in Titles
 * and Boxes.
 */
#include "TRecordingServices.h"

void TRecordingServices::Clear()
{
    Titles.clear();
    Boxes.clear();
    Answers.clear();
    Asked.clear();
    Offered.clear();
    Choose = nullptr;
    Export = nullptr;
    RealFileDialogs = false;
}

bool TRecordingServices::Answer(TFileDialog& dialog)
{
    Asked.append(dialog.Kind());
    Offered.append(dialog.FileName());
    // An empty queue counts as Cancel; a queued empty optional also cancels but is used up.
    if (Answers.isEmpty())
        return false;
    const std::optional<QString> answer = Answers.takeFirst();
    if (!answer)
        return false;
    dialog.SetFileName(*answer);
    return true;
}

bool TRecordingServices::ExecuteFile(TFileDialog& dialog, QWidget* parent)
{
    if (RealFileDialogs)
        return dialog.Execute(parent);
    // Choose, when set, takes precedence over the Answers queue.
    return dialog.ExecuteWith([this](TFileDialog& shown) { return Choose ? Choose(shown) : Answer(shown); });
}

bool TRecordingServices::ExecuteOpen(TFileDialog& dialog, QWidget* parent)
{
    return ExecuteFile(dialog, parent);
}

bool TRecordingServices::ExecuteSave(TFileDialog& dialog, QWidget* parent)
{
    return ExecuteFile(dialog, parent);
}

bool TRecordingServices::ExecuteExport(TExportDialog& dialog)
{
    // Unset Export counts as Cancel.
    return Export ? Export(dialog) : false;
}

void TRecordingServices::ShowBox(const QString& title, const QString& text)
{
    Titles.append(title);
    Boxes.append(text);
}

#pragma once

#include "TFileDialog.h"
#include "TMainWindowServices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The main window's dialogs and error box as a test drives them: the file
// dialogs answered from Answers (a name for OK, nothing for Cancel) or by
// Choose, the export dialog by Export, and every error box recorded instead
// of shown. The default extension and the full path are applied to an
// answer as to a name chosen in the real dialog.
class TRecordingServices : public TMainWindowServices {
public:
    QStringList Titles;
    QStringList Boxes;
    QList<std::optional<QString>> Answers;
    // What each file dialog was: its kind and the name it offered.
    QList<TFileDialogKind> Asked;
    QStringList Offered;
    // Set: decides in place of Answers; Answer gives the default answer.
    TFileDialog::TChooser Choose;
    // Set: answers the export dialog (it may fill the row and call
    // selectFile); unset: Cancel.
    std::function<bool(TExportDialog& dialog)> Export;
    // Set: the real file dialogs show.
    bool RealFileDialogs = false;

    // Forgets what was recorded and answered.
    void Clear();
    // Records the dialog and takes the next of Answers (none: Cancel).
    bool Answer(TFileDialog& dialog);

    bool ExecuteOpen(TFileDialog& dialog, QWidget* parent) override;
    bool ExecuteSave(TFileDialog& dialog, QWidget* parent) override;
    bool ExecuteExport(TExportDialog& dialog) override;
    void ShowBox(const QString& title, const QString& text) override;

private:
    bool ExecuteFile(TFileDialog& dialog, QWidget* parent);
};

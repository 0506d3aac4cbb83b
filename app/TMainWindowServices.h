#pragma once

#include "TApplicationErrors.h"

class QWidget;
class TExportDialog;
class TFileDialog;

// What the main window asks of the desktop: its open and save dialogs, the
// export dialog and the error box. The window holds one of these; the
// program gives the real dialogs (Desktop), a test a stand-in that answers
// and records.
class TMainWindowServices : public TApplicationErrors {
public:
    // Each shows its dialog and gives true for OK. The file dialogs go
    // through TFileDialog::Execute, which adds the default extension and
    // makes the chosen name a full path.
    virtual bool ExecuteOpen(TFileDialog& dialog, QWidget* parent);
    virtual bool ExecuteSave(TFileDialog& dialog, QWidget* parent);
    virtual bool ExecuteExport(TExportDialog& dialog);

    // The real dialogs and the real error box, for the whole program.
    static TMainWindowServices& Desktop();
};

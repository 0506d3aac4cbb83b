/*
 * Passes each dialog request on to the dialog's own Execute; Desktop gives the one shared instance
 * the program uses by default.
 */
#include "TMainWindowServices.h"

#include "TExportDialog.h"
#include "TFileDialog.h"

bool TMainWindowServices::ExecuteOpen(TFileDialog& dialog, QWidget* parent)
{
    return dialog.Execute(parent);
}

bool TMainWindowServices::ExecuteSave(TFileDialog& dialog, QWidget* parent)
{
    return dialog.Execute(parent);
}

bool TMainWindowServices::ExecuteExport(TExportDialog& dialog)
{
    return dialog.Execute();
}

TMainWindowServices& TMainWindowServices::Desktop()
{
    // Holds no state: every window may share it.
    static TMainWindowServices desktop;
    return desktop;
}

#pragma once

#include <QString>

#include <functional>
#include <memory>

class QAbstractFileIconProvider;
class QWidget;

enum TFileDialogKind { fkOpen, fkSave };

// An open or save dialog that keeps its last file name: each showing offers
// the name chosen the time before. The save dialog appends the default
// extension to a name without one and asks before replacing a file, for the
// name it will give (with the extension), however the name was typed. The
// listing tells a file's type by its name alone and never opens a listed
// file, so that no FIFO, device or /proc file can hold the dialog up.
class TFileDialog {
public:
    // filter: "Description|pattern", as the form gives it.
    TFileDialog(TFileDialogKind kind, const QString& filter, const QString& defaultExt = QString());
    ~TFileDialog();

    // What picks the name in place of the dialog (a test's stand-in): it
    // may set FileName and gives true for OK.
    using TChooser = std::function<bool(TFileDialog& dialog)>;

    // True when the user confirmed; FileName then is the full path.
    bool Execute(QWidget* parent);
    // The same with choose in place of the dialog; the default extension
    // and the full path are still applied after it.
    bool ExecuteWith(const TChooser& choose);

    TFileDialogKind Kind() const { return FKind; }
    QString Filter() const { return FFilter; }
    // The filter as the dialog's file type list shows it.
    QString NameFilter() const;
    QString DefaultExt() const { return FDefaultExt; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

    // name with ".ext" appended when it has no extension.
    static QString WithDefaultExt(const QString& name, const QString& ext);
    // The full path of a chosen, dropped or given file, the same as
    // glyphcut-convert writes into header line 3.
    static QString FullPath(const QString& name);

private:
    // Shows the dialog; on OK gives true and the chosen name as typed.
    bool ShowDialog(QWidget* parent, QString& chosen);
    // After a choice: the default extension added, the name made a full path.
    bool Finish(bool confirmed, QString chosen);

    TFileDialogKind FKind;
    QString FFilter;
    QString FDefaultExt;
    QString FFileName;
    // Icons and types from the name; made with the first dialog.
    std::unique_ptr<QAbstractFileIconProvider> FIconProvider;
};

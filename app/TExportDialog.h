#pragma once

#include "TExportOptions.h"

#include <QFileDialog>

class QComboBox;
class QLineEdit;
class TApplicationErrors;

// The save dialog of Export As: one file type per onward format and a row of
// options under the file list (format, ink, layout, bit order, name, first
// code). Choosing a file type chooses the format and the other way round.
// OK checks the name and the first code and keeps the dialog open, with a
// box, when one is wrong.
class TExportDialog : public QFileDialog {
    Q_OBJECT

public:
    // A wrong row is reported in errors' box.
    explicit TExportDialog(TApplicationErrors& errors, QWidget* parent = nullptr);

    // Shows the dialog; true for OK.
    bool Execute();

    void SetName(const QString& name);
    void SetFormat(TExportFormat format);
    // The row as options; a wrong name or first code throws EPlatformError.
    TExportOptions Options() const;
    // The chosen file, with the format's extension when it had none.
    QString FileName() const;

    // One file type per format, in the order of the format list.
    static QStringList NameFilters();

public slots:
    void accept() override;

private:
    void FormatChosen(int index);
    void FilterChosen(const QString& filter);

    TApplicationErrors& FErrors;
    QComboBox* cbFormat = nullptr;
    QComboBox* cbInk = nullptr;
    QComboBox* cbLayout = nullptr;
    QComboBox* cbBitOrder = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edFirst = nullptr;
};

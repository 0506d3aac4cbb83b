#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>

#include "TFileDialog.h"

class QProgressBar;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class TAboutDialog;
class TBitmap;
class TGlyFont;
class TImageAspect;
class TMainWindowServices;
class TfmSheet;

namespace Ui {
class TfmMain;
}

// The main window: the picture, the command buttons, the two cell sizes and
// the text view that holds the font data text. Each command is one handler.
// A conversion runs inside btConvClick and keeps the window answering: a
// Convert or a confirmed Load during a run first ends that run as a cancel,
// a close waits for its end. A file loads on a worker thread while the
// window goes on painting; input waits until the load has ended.
class TfmMain : public QWidget {
    Q_OBJECT

public:
    // The author's address in the about box.
    static constexpr const char* EmailAddress = "team@glyphcut.org";

    // The real dialogs and error box.
    explicit TfmMain(QWidget* parent = nullptr);
    // services shows the dialogs and the error box; it must outlive the window.
    explicit TfmMain(TMainWindowServices& services, QWidget* parent = nullptr);
    ~TfmMain() override;

    TImageAspect* Image() const;
    // The sheet window, once a double-click on the picture has opened it.
    TfmSheet* SheetWindow() const { return FSheet; }
    // The about box's texts; a double-click on the info bar shows it.
    TAboutDialog* AboutDialog() const { return adAbout; }
    QString FileName() const { return FFileName; }
    bool CancelRequested() const { return FCancelRequested; }
    bool Running() const { return FRunning; }
    bool Loading() const { return FLoading; }

    // The lines of the text view; a line is a text block.
    int LineCount() const;
    QString Line(int index) const;
    QStringList Lines() const;
    // What Save Font Data writes: every line followed by CR LF.
    QByteArray FontDataBytes() const;

    // Loads a file as Load Bitmap does after its dialog. The file is read on
    // a worker thread; this returns when the load has ended.
    void LoadFile(const QString& fileName);
    // Opens a file as a drop onto the window does (a failure shows the error
    // box); the command line's file comes this way too.
    void OpenFile(const QString& fileName);
    // Writes the text as Save Font Data does after its dialog.
    void SaveFile(const QString& fileName);

    // Pending events are dispatched during a run when this much time has
    // passed; zero dispatches before every pixel and appends row by row.
    void SetDispatchInterval(std::chrono::nanoseconds interval) { FDispatchInterval = interval; }
signals:
    // A conversion run has ended, however it ended.
    void RunFinished();
    // At every dispatch of a run, before the events are dispatched.
    void Dispatching();
    // On the worker thread of a load, before the file is read: only a
    // direct connection receives it there.
    void ReadStarting();

public slots:
    void btLoadClick();
    void btConvClick();
    void btSaveClick();
    void btCancelClick();
    // Opens the about box (adAbout) on a double-click on the info bar.
    void panInfoDblClick();
    // Opens the sheet window on a double-click on the picture (or Enter).
    void Image1DblClick();
    // Export As (text view's menu, Ctrl+E): the text in an onward format.
    void acExportClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TWindowConvertHost;

    enum TQueuedCommand { qcNone, qcConvert, qcLoadFile };

    void RunConversion();
    void RunQueued();
    // During a run: ends it as a cancel and keeps the command for after it.
    bool QueueBehindRun(TQueuedCommand command, const QString& fileName = QString());
    // Reads fileName into loaded on a worker thread, the window's events
    // going on meanwhile; rethrows what the reader threw.
    void ReadBitmap(const QString& fileName, TBitmap& loaded);
    void PlaceProgress();
    // The text of the view as a font; a running, cancelled or empty one is refused.
    TGlyFont FontForExport() const;
    static QString DroppedBitmap(const QDropEvent* event);

    TMainWindowServices& FServices;
    std::unique_ptr<Ui::TfmMain> ui;
    QProgressBar* FProgress = nullptr;
    TFileDialog odOpen;
    TFileDialog sdSave;
    TAboutDialog* adAbout = nullptr;
    TfmSheet* FSheet = nullptr;

    bool FCancelRequested = false;
    QString FFileName;
    // Export As offers the file it wrote the time before.
    QString FExportFileName;

    bool FRunning = false;
    bool FLoading = false;
    bool FCloseRequested = false;
    TQueuedCommand FQueued = qcNone;
    QString FQueuedFile;
    std::chrono::nanoseconds FDispatchInterval{std::chrono::milliseconds(10)};
};

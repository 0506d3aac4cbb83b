#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

#include "TFileDialog.h"

class QProgressBar;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class TAboutDialog;
class TGlyFont;
class TImageAspect;

namespace Ui {
class TfmMain;
}

// The main window: the picture, the command buttons, the two cell sizes and
// the text view that holds the font data text. Each command is one handler.
// A conversion runs inside btConvClick and keeps the window answering: a
// Convert or Load during a run first ends that run as a cancel, a close
// waits for its end.
class TfmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    TImageAspect* Image() const;
    // The about box's texts; a double-click on the info bar shows it.
    TAboutDialog* AboutDialog() const { return adAbout; }
    QString FileName() const { return FFileName; }
    bool CancelRequested() const { return FCancelRequested; }
    bool Running() const { return FRunning; }

    // The lines of the text view; a line is a text block.
    int LineCount() const;
    QString Line(int index) const;
    QStringList Lines() const;
    // What Save Font Data writes: every line followed by CR LF.
    QByteArray FontDataBytes() const;

    // Loads a file as Load Bitmap does after its dialog.
    void LoadFile(const QString& fileName);
    // Writes the text as Save Font Data does after its dialog.
    void SaveFile(const QString& fileName);

    // Pending events are dispatched during a run when this much time has
    // passed; zero dispatches before every pixel and appends row by row.
    void SetDispatchInterval(std::chrono::nanoseconds interval) { FDispatchInterval = interval; }
    // Called at every dispatch of a run, before the events (tests, benchmarks).
    std::function<void()> DispatchHook;

signals:
    // A conversion run has ended, however it ended.
    void RunFinished();

public slots:
    void btLoadClick();
    void btConvClick();
    void btSaveClick();
    void btCancelClick();
    // Opens the about box (adAbout) on a double-click on the info bar.
    void panInfoDblClick();
    // Export As (text view's menu, Ctrl+E): the text in an onward format.
    void acExportClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TWindowConvertHost;

    enum TQueuedCommand { qcNone, qcConvert, qcLoad, qcLoadFile };

    void RunConversion();
    void RunQueued();
    // During a run: ends it as a cancel and keeps the command for after it.
    bool QueueBehindRun(TQueuedCommand command, const QString& fileName = QString());
    void PlaceProgress();
    // The text of the view as a font; a running, cancelled or empty one is refused.
    TGlyFont FontForExport() const;
    static QString DroppedBitmap(const QDropEvent* event);

    std::unique_ptr<Ui::TfmMain> ui;
    QProgressBar* FProgress = nullptr;
    TFileDialog odOpen;
    TFileDialog sdSave;
    TAboutDialog* adAbout = nullptr;

    bool FCancelRequested = false;
    QString FFileName;
    // Export As offers the file it wrote the time before.
    QString FExportFileName;

    bool FRunning = false;
    bool FCloseRequested = false;
    TQueuedCommand FQueued = qcNone;
    QString FQueuedFile;
    std::chrono::nanoseconds FDispatchInterval{std::chrono::milliseconds(10)};
};

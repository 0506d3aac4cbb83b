#include "fmFont.h"

#include "ui_fmFont.h"

#include "AboutDialog.h"
#include "BmpReader.h"
#include "EPlatformError.h"
#include "FontDataFormat.h"
#include "ImageAspect.h"
#include "Memo.h"
#include "PlatformMessages.h"
#include "SysUtils.h"
#include "TAtomicFile.h"
#include "TBitmap.h"
#include "TExportDialog.h"
#include "TFontConverter.h"
#include "TFontExporter.h"
#include "TGlyReader.h"
#include "TMainWindowServices.h"
#include "TWindowConvertHost.h"
#include "fmSheet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSplitterHandle>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

namespace {

constexpr const char* OpenFilter = "Bitmap (*.bmp)|*.bmp";
constexpr const char* SplitterHint = "Drag me to resize the two panels beside me!";
constexpr int LeftbarWidth = 105;
constexpr int LeftbarMinWidth = 24;
constexpr int ProgressWidth = 100;
// A save writes the text in slices of this size, with events between them.
constexpr std::size_t SaveSliceBytes = std::size_t(1) << 20;

std::string ToPath(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

} // namespace

TfmMain::TfmMain(QWidget* parent)
    : TfmMain(TMainWindowServices::Desktop(), parent)
{
}

TfmMain::TfmMain(TMainWindowServices& services, QWidget* parent)
    : QWidget(parent)
    , FServices(services)
    , ui(std::make_unique<Ui::TfmMain>())
    , odOpen(fkOpen, QString::fromLatin1(OpenFilter))
    , sdSave(fkSave, QString::fromLatin1(FontDataFormat::FileFilter),
          QString::fromLatin1(FontDataFormat::DefaultExtension))
{
    ui->setupUi(this);
    move(200, 108);

    // The left bar keeps its width when the window grows; the text view
    // takes the rest.
    ui->RxSplitter1->setStretchFactor(0, 0);
    ui->RxSplitter1->setStretchFactor(1, 1);
    ui->RxSplitter1->setSizes({LeftbarWidth, width() - LeftbarWidth - ui->RxSplitter1->handleWidth()});
    // Dragged either way, the left bar may narrow past its buttons (they are
    // cut) down to a strip that still shows it is there; the text view
    // keeps what its scroll bar needs. Neither side collapses.
    ui->panLeftbar->setMinimumWidth(LeftbarMinWidth);
    ui->RxSplitter1->handle(1)->setToolTip(QString::fromLatin1(SplitterHint));

    // "&Convert" and "&Cancel" mark the same letter. Two buttons on one
    // mnemonic would only move the focus between them, so Cancel shows the
    // mark but keeps no shortcut: Alt+C always presses Convert.
    ui->btCancel->setShortcut(QKeySequence());

    FProgress = new QProgressBar(ui->panInfo);
    FProgress->setObjectName(QStringLiteral("pbProgress"));
    FProgress->setRange(0, 1000);
    FProgress->setTextVisible(false);
    FProgress->hide();
    ui->panInfo->installEventFilter(this);

    adAbout = new TAboutDialog(this);
    adAbout->setObjectName(QStringLiteral("adAbout"));
    adAbout->SetProductName(QStringLiteral("GLYPHCUT"));
    adAbout->SetVersion(QStringLiteral("1.00"));
    adAbout->SetComment(
        QStringLiteral("A simple bitmap to FontData converter. Use with HDRMAKER to make a Pascal include file."));
    adAbout->SetAuthor(QStringLiteral("T. R. Helm"));
    adAbout->SetEmail(QString::fromLatin1(EmailAddress));
    adAbout->SetWebsite(QString::fromLatin1(FontDataFormat::WebAddress));

    connect(ui->btLoad, &QPushButton::clicked, this, &TfmMain::btLoadClick);
    connect(ui->btConv, &QPushButton::clicked, this, &TfmMain::btConvClick);
    connect(ui->btSave, &QPushButton::clicked, this, &TfmMain::btSaveClick);
    connect(ui->btCancel, &QPushButton::clicked, this, &TfmMain::btCancelClick);
    connect(ui->Image1, &TImageAspect::Activated, this, [this] { FServices.Guard([this] { Image1DblClick(); }); });
    // Reported once the paint is over: the box may show from here.
    const auto paintFailed = [this](const QString& message) { FServices.ShowMessage(message); };
    connect(ui->Image1, &TImageAspect::PaintFailed, this, paintFailed);
    connect(adAbout, &TAboutDialog::PaintFailed, this, paintFailed);

    auto* acExport = new QAction(tr("&Export As..."), ui->Memo1);
    acExport->setObjectName(QStringLiteral("acExport"));
    acExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acExport->setShortcutContext(Qt::WindowShortcut);
    ui->Memo1->addAction(acExport);
    connect(acExport, &QAction::triggered, this, &TfmMain::acExportClick);
}

TfmMain::~TfmMain() = default;

TImageAspect* TfmMain::Image() const
{
    return ui->Image1;
}

int TfmMain::LineCount() const
{
    return ui->Memo1->LineCount();
}

QString TfmMain::Line(int index) const
{
    return ui->Memo1->Line(index);
}

QStringList TfmMain::Lines() const
{
    QStringList lines;
    const int count = LineCount();
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(ui->Memo1->Line(i));
    return lines;
}

QByteArray TfmMain::FontDataBytes() const
{
    return QByteArray::fromStdString(ui->Memo1->Text().Encode());
}

void TfmMain::LoadFile(const QString& fileName)
{
    if (FLoading || QueueBehindRun(qcLoadFile, fileName))
        return;
    // The path is taken first: a load that fails still names this file in
    // the next conversion's header. The picture holds a bitmap from here on,
    // an empty one when this first load fails; a failed load keeps the
    // bitmap it held.
    FFileName = fileName;
    ui->Image1->Picture().Bitmap();
    TBitmap loaded;
    ReadBitmap(fileName, loaded);
    ui->Image1->Picture().Bitmap().TakeFrom(std::move(loaded));
}

void TfmMain::ReadBitmap(const QString& fileName, TBitmap& loaded)
{
    // The window waits in a loop of its own that paints, moves and resizes
    // it but leaves clicks and keys queued until the load has ended, so
    // that no command meets a half-done load.
    const std::string path = ToPath(fileName);
    std::exception_ptr failure;
    QEventLoop loop;
    auto read = [&] {
        try {
            emit ReadStarting();
            TBmpReader::LoadFromFile(path, loaded);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    FLoading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::thread worker;
    try {
        worker = std::thread([&] {
            read();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here, the window waiting.
    }
    if (worker.joinable()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    } else {
        read();
    }
    QApplication::restoreOverrideCursor();
    FLoading = false;
    if (FCloseRequested && !FRunning) {
        FCloseRequested = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TfmMain::SaveFile(const QString& fileName)
{
    // The writer's rule decides how the file is replaced (TAtomicFile.h).
    TAtomicFile file(ToPath(fileName));
    // The text goes out a slice at a time, never whole a second time. Between
    // slices the window repaints; user input waits, so that nothing can change
    // the text while it is written.
    using Clock = std::chrono::steady_clock;
    auto lastDispatch = Clock::now();
    // The view's text holds the file bytes already: its pieces go out as they are.
    ui->Memo1->Text().EncodeTo([&](std::string_view piece) {
        while (!piece.empty()) {
            const std::string_view slice = piece.substr(0, SaveSliceBytes);
            file.Write(slice.data(), slice.size());
            piece.remove_prefix(slice.size());
            if (Clock::now() - lastDispatch >= FDispatchInterval) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                lastDispatch = Clock::now();
            }
        }
    });

    // Flushing megabytes to a slow disk takes its time: Commit runs on a
    // worker while the window goes on repainting, and wakes it when done.
    std::atomic<bool> committed{false};
    std::exception_ptr failure;
    std::thread committer([&] {
        try {
            file.Commit();
        } catch (...) {
            failure = std::current_exception();
        }
        committed.store(true);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    while (!committed.load())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    committer.join();
    if (failure)
        std::rethrow_exception(failure);
}

void TfmMain::btLoadClick()
{
    FServices.Guard([this] {
        // During a run the dialog shows with the run waiting at its pixel:
        // only a confirmed choice ends it (the load follows the run), a
        // cancelled dialog leaves it running.
        if (!FLoading && FServices.ExecuteOpen(odOpen, this))
            LoadFile(odOpen.FileName());
    });
}

void TfmMain::btConvClick()
{
    FServices.Guard([this] {
        if (QueueBehindRun(qcConvert))
            return;
        RunConversion();
        RunQueued();
    });
}

void TfmMain::btSaveClick()
{
    FServices.Guard([this] {
        if (FServices.ExecuteSave(sdSave, this))
            SaveFile(sdSave.FileName());
    });
}

TGlyFont TfmMain::FontForExport() const
{
    const TMemo& memo = *ui->Memo1;
    if (FRunning)
        throw EPlatformError("A conversion is running: export its text when it has finished");
    if (memo.LineCount() == 0 || (memo.LineCount() == 1 && memo.LineBytes(0).empty()))
        throw EPlatformError("There is no font data to export: load a bitmap and convert it first");
    if (memo.LineBytes(memo.LineCount() - 1) == FontDataFormat::CancelLine)
        throw EPlatformError(
            "The conversion was cancelled, so the text holds no complete font: convert again to "
            "export it");
    return TGlyReader::ReadText(memo.Text(), "Font data");
}

void TfmMain::acExportClick()
{
    FServices.Guard([this] {
        const TGlyFont font = FontForExport();
        TExportDialog dialog(FServices, this);
        // The name glyphcut-export gives the saved text read from a pipe.
        dialog.SetName(QString::fromStdString(TFontExporter::NameFor(TExportOptions(), "-", font)));
        if (!FExportFileName.isEmpty())
            dialog.selectFile(FExportFileName);
        if (!FServices.ExecuteExport(dialog))
            return;
        const QString fileName = dialog.FileName();
        if (fileName.isEmpty())
            return;
        TAtomicFile file(ToPath(fileName));
        TFontExporter::Write(
            font, dialog.Options(), "-", [&file](std::string_view piece) { file.Write(piece.data(), piece.size()); });
        file.Commit();
        FExportFileName = fileName;
    });
}

void TfmMain::btCancelClick()
{
    FCancelRequested = true;
}

void TfmMain::panInfoDblClick()
{
    // Modal: during a conversion the run waits at its pixel until the box
    // has closed.
    adAbout->Execute();
}

void TfmMain::Image1DblClick()
{
    if (!FSheet) {
        FSheet = new TfmSheet({ui->Image1, ui->edHSz, ui->edVSz, ui->Memo1, [this] { return FFileName; },
                                  [this] { return FRunning; }, &FServices},
            this);
        // Beside the main window where the screen has room, else as far right
        // as the screen allows: never off the screen.
        const QRect screen = this->screen()->availableGeometry();
        FSheet->resize(FSheet->size().boundedTo(screen.size() - QSize(16, 48)));
        const int left = std::min(frameGeometry().right() + 8, screen.right() - FSheet->width() - 8);
        const int top = std::min(y(), screen.bottom() - FSheet->height() - 40);
        FSheet->move(std::max(left, screen.left()), std::max(top, screen.top()));
    }
    FSheet->show();
    FSheet->raise();
    FSheet->activateWindow();
}

bool TfmMain::QueueBehindRun(TQueuedCommand command, const QString& fileName)
{
    if (!FRunning)
        return false;
    // Never two runs in one text: the running one ends as a cancel at its
    // next pixel, and the command runs once it has unwound.
    FCancelRequested = true;
    FQueued = command;
    FQueuedFile = fileName;
    return true;
}

void TfmMain::RunConversion()
{
    FRunning = true;
    FProgress->setValue(0);
    PlaceProgress();
    FProgress->show();
    std::exception_ptr failure;
    try {
        TWindowConvertHost host(*this);
        TFontConverter converter(host);
        converter.SetDispatchInterval(FDispatchInterval);
        converter.Run();
    } catch (...) {
        failure = std::current_exception();
    }
    FRunning = false;
    FProgress->hide();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            FServices.HandleCurrentException();
        }
    }
    emit RunFinished();
}

void TfmMain::RunQueued()
{
    // Each command runs with no run in progress; one that runs a conversion
    // may queue further commands, which follow in turn.
    while (FQueued != qcNone && !FCloseRequested) {
        const TQueuedCommand command = FQueued;
        const QString fileName = FQueuedFile;
        FQueued = qcNone;
        FQueuedFile.clear();
        FServices.Guard([&] {
            switch (command) {
            case qcConvert:
                RunConversion();
                break;
            case qcLoadFile:
                LoadFile(fileName);
                break;
            case qcNone:
                break;
            }
        });
    }
    FQueued = qcNone;
    if (FCloseRequested) {
        FCloseRequested = false;
        close();
    }
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    if (FRunning || FLoading) {
        // The run or load goes on to its end; the window closes then.
        FCloseRequested = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (FSheet)
        FSheet->close();
}

QString TfmMain::DroppedBitmap(const QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().compare(u"bmp", Qt::CaseInsensitive) == 0)
            return TFileDialog::FullPath(url.toLocalFile());
    }
    return QString();
}

void TfmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!FLoading && !DroppedBitmap(event).isEmpty())
        event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* event)
{
    const QString fileName = DroppedBitmap(event);
    if (FLoading || fileName.isEmpty())
        return;
    event->acceptProposedAction();
    OpenFile(fileName);
}

void TfmMain::OpenFile(const QString& fileName)
{
    FServices.Guard([&] { LoadFile(fileName); });
}

void TfmMain::PlaceProgress()
{
    const QRect area = ui->panInfo->contentsRect();
    const int width = std::min(ProgressWidth, area.width() / 3);
    FProgress->setGeometry(area.right() - 3 - width + 1, area.top() + 3, width, std::max(1, area.height() - 6));
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->panInfo) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            FServices.Guard([this] { panInfoDblClick(); });
            return true;
        }
        if (event->type() == QEvent::Resize)
            PlaceProgress();
    }
    return QWidget::eventFilter(watched, event);
}

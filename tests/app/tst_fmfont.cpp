// The main window as a user drives it: its form, Load, Convert, Save and
// Cancel with their errors, the keys, and what happens when commands meet a
// running conversion.
#include "fmFont.h"

#include "AboutDialog.h"
#include "BmpWriter.h"
#include "ImageAspect.h"
#include "Memo.h"
#include "TApplication.h"
#include "TApplicationErrors.h"
#include "TBitmap.h"
#include "TFileDialog.h"
#include "TRecordingServices.h"
#include "TSysColorsGuard.h"
#include "TWindowFixture.h"
#include "WhiteCells.h"
#include "WindowControls.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <QFileDialog>
#include <QFileSystemModel>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The last line of the text when a run is cancelled.
const QString CancelLine = QStringLiteral("Conversion cancelled at user's request.");

// White cells of 8 x 16 with one black pixel each: glyph k (in column order)
// has it in row k, column k.
void WriteMarkedSheet(const QString& fileName, int columns, int rows)
{
    TBitmap sheet;
    FillWhiteCells(sheet, columns, rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            // The index counts down each column first and wraps at 8, keeping the mark inside the
            // 8-pixel-wide cell. On the 4 x 8 sheet, cell (c=1, r=0) has index 8, so its mark goes
            // at pixel (8, 0).
            const int k = (c * rows + r) % 8;
            sheet.SetPixel(c * 8 + k, r * 16 + k, clBlack);
        }
    TBmpWriter::SaveToFile(fileName.toStdString(), sheet);
}

// Expected text of row y of glyph k: eight '1's for white, with a '0' at column k when y equals k.
// For k = 2 and y = 2 that is "11011111".
QString MarkedRow(int k, int y)
{
    QString row(8, u'1');
    if (y == k)
        row[k] = u'0';
    return row;
}

// A file that cannot be opened reads as "(missing)", so a comparison with real content or with
// empty bytes fails.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(missing)");
    return file.readAll();
}

// Counts the paint events of the widget it watches.
class TPaintCounter : public QObject {
public:
    std::atomic<int> Count{0};

protected:
    // The base filter is called so the paint still reaches the window; only its count changes.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TfmMainTest : public QObject, private TWindowFixture {
    Q_OBJECT

private:
    QStringList& FTitles = FServices.Titles;
    // Answers of the next dialogs: a name for OK, nothing for Cancel.
    QList<std::optional<QString>>& FAnswers = FServices.Answers;
    QList<TFileDialogKind>& FAsked = FServices.Asked;
    QStringList& FOffered = FServices.Offered;
    // Written once in initTestCase. The 4 x 8 sheet is 32 x 128 pixels with 32 glyphs; the 2 x 2
    // sheet is 16 x 32 with 4 glyphs.
    QString FSheet;
    QString FSmallSheet;

    QString File(const QString& name) const { return FDir.filePath(name); }
    void ShowActive();
    void ConvertSheet(
        const QString& fileName, const QString& x = QStringLiteral("8"), const QString& y = QStringLiteral("16"));
    void Load(const QString& fileName);
    void Save(const QString& fileName);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void tabOrder();
    void boxText_data();
    void boxText();
    void outOfMemoryText();
    void paintFailuresShowTheBox_data();
    void paintFailuresShowTheBox();
    void boxTitle_data();
    void boxTitle();
    void systemColorsFromPalette();

    void loadGood();
    void loadCancelledKeepsPathAndPicture();
    void loadNotABitmapKeepsPicture();
    void loadMissingFile();
    void dropLoadsBitmap();
    void windowAnswersDuringLoad_data();
    void windowAnswersDuringLoad();
    void openDialogReadsNoListedFile();

    void convertColumnOrder();
    void convertWithoutPicture();
    void convertBadSize_data();
    void convertBadSize();
    void caretAndViewAfterRun();

    void saveBeforeConversionIsEmpty();
    void saveTwiceSameBytes();
    void saveDefaultExtension_data();
    void saveDefaultExtension();
    void saveCannotCreate();
    void saveWriteErrorKeepsEarlierFile();
    void saveEqualsCommandLine_data();
    void saveEqualsCommandLine();
    void sampleSheetEqualsGolden();
    void saveAsksForNameWritten_data();
    void saveAsksForNameWritten();
    void saveDispatchesEvents();

    void cancelDuringRun();
    void viewFollowsDuringRun();
    void ySizeChangedDuringRun_data();
    void ySizeChangedDuringRun();
    void mnemonics();
    void altCDuringRun();
    void secondConvertDuringRun();
    void loadDuringRun_data();
    void loadDuringRun();
    void closeDuringRun();
};

void TfmMainTest::initTestCase()
{
    QVERIFY(FDir.isValid());
    FSheet = File(QStringLiteral("marked-4x8.bmp"));
    WriteMarkedSheet(FSheet, 4, 8);
    FSmallSheet = File(QStringLiteral("marked-2x2.bmp"));
    WriteMarkedSheet(FSmallSheet, 2, 2);
}

void TfmMainTest::init()
{
    FServices.Clear();
    FWindow = std::make_unique<TfmMain>(FServices);
}

void TfmMainTest::cleanup()
{
    // The window goes first so a save of its own is over. Any file whose name starts with a dot,
    // in any subfolder, fails the test.
    FWindow.reset();
    // No save may leave its temporary file behind.
    QDirIterator it(FDir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList hidden;
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(u'.'))
            hidden << path;
    }
    QCOMPARE(hidden, QStringList());
}

void TfmMainTest::ShowActive()
{
    FWindow->show();
    QApplication::setActiveWindow(FWindow.get());
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
}

// The answer is queued before the click, because the dialog takes it at once.
void TfmMainTest::Load(const QString& fileName)
{
    FAnswers.append(fileName);
    Get<QPushButton>("btLoad")->click();
}

void TfmMainTest::Save(const QString& fileName)
{
    FAnswers.append(fileName);
    Get<QPushButton>("btSave")->click();
}

// The sizes are typed after the load and before Convert, as a user would.
void TfmMainTest::ConvertSheet(const QString& fileName, const QString& x, const QString& y)
{
    Load(fileName);
    Get<QLineEdit>("edHSz")->setText(x);
    Get<QLineEdit>("edVSz")->setText(y);
    Get<QPushButton>("btConv")->click();
}

void TfmMainTest::form()
{
    TfmMain& w = *FWindow;
    QCOMPARE(w.windowTitle(), QStringLiteral("Font Convertor"));
    QCOMPARE(w.size(), QSize(506, 295));
    ShowActive();
    QCOMPARE(Get<QWidget>("panLeftbar")->geometry(), QRect(0, 0, 105, 270));
    QCOMPARE(Get<QWidget>("panButtons")->geometry(), QRect(1, 80, 103, 189));
    QCOMPARE(Get<TImageAspect>("Image1")->geometry(), QRect(1, 1, 103, 79));
    QVERIFY(Get<TImageAspect>("Image1")->Center());
    QCOMPARE(Get<QWidget>("panInfo")->geometry(), QRect(0, 270, 506, 25));
    QCOMPARE(Get<QLabel>("panInfo")->text(), QStringLiteral("Bitmap to FontData conversion tool by T. R. Helm"));
    QCOMPARE(Get<QWidget>("panMemo")->geometry(), QRect(110, 0, 396, 270));

    const struct {
        const char* Name;
        QString Text;
        QRect Geometry;
    } buttons[] = {
        {"btLoad", QStringLiteral("&Load Bitmap"), QRect(8, 6, 89, 25)},
        {"btConv", QStringLiteral("&Convert"), QRect(8, 38, 89, 25)},
        {"btSave", QStringLiteral("&Save Font Data"), QRect(8, 70, 89, 25)},
        {"btCancel", QStringLiteral("&Cancel"), QRect(8, 104, 89, 25)},
    };
    for (const auto& button : buttons) {
        QCOMPARE(Get<QPushButton>(button.Name)->text(), button.Text);
        QCOMPARE(Get<QPushButton>(button.Name)->geometry(), button.Geometry);
    }
    QVERIFY(!Get<QPushButton>("btCancel")->isEnabled());
    QCOMPARE(Get<QLabel>("Label1")->text(), QStringLiteral("X Size:"));
    QCOMPARE(Get<QLabel>("Label1")->pos(), QPoint(8, 144));
    QCOMPARE(Get<QLabel>("Label2")->text(), QStringLiteral("Y Size:"));
    QCOMPARE(Get<QLineEdit>("edHSz")->text(), QStringLiteral("8"));
    QCOMPARE(Get<QLineEdit>("edHSz")->geometry(), QRect(48, 136, 49, 21));
    QCOMPARE(Get<QLineEdit>("edVSz")->text(), QStringLiteral("16"));
    QCOMPARE(Get<QLineEdit>("edVSz")->geometry(), QRect(48, 160, 49, 21));

    auto* splitter = Get<QSplitter>("RxSplitter1");
    QCOMPARE(splitter->handleWidth(), 5);
    QCOMPARE(splitter->handle(1)->toolTip(), QStringLiteral("Drag me to resize the two panels beside me!"));
    QCOMPARE(FWindow->LineCount(), 0);
    QVERIFY(!Get<QProgressBar>("pbProgress")->isVisible());

    // Dragging the splitter widens the left bar; the picture view refits.
    splitter->setSizes({205, 296});
    QCOMPARE(Get<QWidget>("panLeftbar")->width(), 205);
    QCOMPARE(Get<TImageAspect>("Image1")->width(), 203);
}

void TfmMainTest::tabOrder()
{
    // Between two named widgets the focus chain may hold others that take no focus; those are
    // stepped over until the expected next one is reached.
    const char* chain[] = {"Image1", "btLoad", "btConv", "btSave", "edHSz", "edVSz", "btCancel", "Memo1"};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        QWidget* next = Get<QWidget>(chain[i])->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus && next != Get<QWidget>(chain[i + 1]))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), QString::fromLatin1(chain[i + 1]));
    }
}

void TfmMainTest::boxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // A period is added after a letter, a closing quote or a '/'. A final '.', '-' or ')' gets
    // none, and an empty message stays empty.
    QTest::newRow("letter") << "Stream write error"
                            << "Stream write error.";
    QTest::newRow("period") << "Done."
                            << "Done.";
    QTest::newRow("closing quote") << "'x' is not a valid integer value"
                                   << "'x' is not a valid integer value.";
    QTest::newRow("ends in '-' (45)") << "a -"
                                      << "a -";
    QTest::newRow("ends in ')' (41)") << "(a)"
                                      << "(a)";
    QTest::newRow("ends in '/' (47)") << "Cannot open file /tmp/"
                                      << "Cannot open file /tmp/.";
    QTest::newRow("empty") << ""
                           << "";
}

void TfmMainTest::boxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(TApplicationErrors::BoxText(message), shown);
}

// Memory that runs out is told in the words glyphcut-convert uses.
void TfmMainTest::outOfMemoryText()
{
    // Guard runs the callable and turns the bad_alloc into the error box.
    FServices.Guard([] { throw std::bad_alloc(); });
    QCOMPARE(FBoxes, QStringList{QStringLiteral("Out of system resources.")});
}

void TfmMainTest::paintFailuresShowTheBox_data()
{
    QTest::addColumn<QString>("component");
    QTest::newRow("the picture") << "picture";
    QTest::newRow("the about box's background") << "about";
}

// The components report what a paint could not finish; the window shows it
// in its error box.
void TfmMainTest::paintFailuresShowTheBox()
{
    QFETCH(QString, component);
    const QString message = QStringLiteral("Out of system resources");
    if (component == "picture")
        emit FWindow->Image()->PaintFailed(message);
    else
        emit FWindow->AboutDialog()->PaintFailed(message);
    // The message gets its period as BoxText gives it, and the box takes the application's box
    // title.
    QCOMPARE(FBoxes, QStringList{message + u'.'});
    QCOMPARE(FTitles, QStringList{TApplicationErrors::BoxTitle()});
}

void TfmMainTest::boxTitle_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    // The title is the name up to its first dot. An all-lower-case name is kept as it is; an
    // all-upper-case one becomes "Glyphcut".
    QTest::newRow("plain") << "glyphcut"
                           << "glyphcut";
    QTest::newRow("upper case with extension") << "GLYPHCUT.EXE"
                                               << "Glyphcut";
    QTest::newRow("first dot ends it") << "Font.Tool.exe"
                                       << "Font";
}

void TfmMainTest::boxTitle()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(TApplicationErrors::TitleFromFileName(fileName), title);
}

void TfmMainTest::systemColorsFromPalette()
{
    // The guard puts the system colours back when the test ends, so later tests see the usual
    // ones.
    const TSysColorsGuard defaultsAfter;
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Text, QColor(7, 8, 9));
    palette.setColor(QPalette::Light, QColor(10, 11, 12));
    // Each of the four palette roles sets one system colour, checked through its RGB value.
    TApplication::LoadSystemColors(palette);
    QCOMPARE(ColorToRGB(clBtnFace), RGB(1, 2, 3));
    QCOMPARE(ColorToRGB(clWindow), RGB(4, 5, 6));
    QCOMPARE(ColorToRGB(clWindowText), RGB(7, 8, 9));
    QCOMPARE(ColorToRGB(clBtnHighlight), RGB(10, 11, 12));
}

void TfmMainTest::loadGood()
{
    Load(FSheet);
    // A loaded 4 x 8 sheet of 8 x 16 cells is 32 x 128 pixels.
    QCOMPARE(FAsked, QList<TFileDialogKind>{fkOpen});
    QCOMPARE(FWindow->FileName(), FSheet);
    QCOMPARE(FWindow->Image()->Picture().Width(), 32);
    QCOMPARE(FWindow->Image()->Picture().Height(), 128);
    QVERIFY(FBoxes.isEmpty());
    // The next showing offers the name chosen before.
    Load(FSmallSheet);
    // The second dialog preselects the file chosen in the first.
    QCOMPARE(FOffered.last(), FSheet);
}

void TfmMainTest::loadCancelledKeepsPathAndPicture()
{
    Load(FSheet);
    // An empty answer stands for Cancel in the dialog.
    FAnswers.append(std::nullopt);
    Get<QPushButton>("btLoad")->click();
    QCOMPARE(FAsked.size(), 2);
    QCOMPARE(FWindow->FileName(), FSheet);
    QCOMPARE(FWindow->Image()->Picture().Width(), 32);
    QVERIFY(FBoxes.isEmpty());
}

void TfmMainTest::loadNotABitmapKeepsPicture()
{
    Load(FSheet);
    const QString text = File(QStringLiteral("not-a-bitmap.bmp"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is text, not a picture\n");
    file.close();
    Load(text);
    QCOMPARE(FBoxes, QStringList{QStringLiteral("Bitmap image is not valid.")});
    QCOMPARE(FTitles.first(), TApplicationErrors::BoxTitle());
    QCOMPARE(FWindow->Image()->Picture().Width(), 32);
    QCOMPARE(FWindow->FileName(), text);
    Get<QPushButton>("btConv")->click();
    QCOMPARE(FWindow->Line(2), QStringLiteral("# Converted from ") + text);
    QCOMPARE(FWindow->Line(3), QStringLiteral("32"));
}

void TfmMainTest::loadMissingFile()
{
    const QString missing = File(QStringLiteral("missing.bmp"));
    Load(missing);
    QCOMPARE(FBoxes, QStringList{QStringLiteral("Cannot open file %1.").arg(missing)});
    // Nothing held before: the picture now holds an empty bitmap.
    QVERIFY(FWindow->Image()->PictureSet());
    QCOMPARE(FWindow->Image()->Picture().Width(), 0);
}

void TfmMainTest::dropLoadsBitmap()
{
    ShowActive();
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(File(QStringLiteral("notes.txt")))});
    // A drag of a .txt file is refused at drag-enter; a .bmp drag is accepted, and its drop loads
    // the file without asking through a dialog.
    QDragEnterEvent refused(QPoint(200, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FWindow.get(), &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(FSheet)});
    QDragEnterEvent enter(QPoint(200, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FWindow.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(200, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FWindow.get(), &drop);
    QCOMPARE(FWindow->FileName(), FSheet);
    QCOMPARE(FWindow->Image()->Picture().Width(), 32);
    QVERIFY(FAsked.isEmpty());
}

void TfmMainTest::windowAnswersDuringLoad_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("a repaint is painted") << "repaint";
    QTest::newRow("a close waits for the load") << "close";
    QTest::newRow("a drop is refused") << "drop";
}

// The file is read on a worker while the window goes on with its events:
// each is sent to the window while the worker holds the load, which waits
// until the window has dealt with it.
void TfmMainTest::windowAnswersDuringLoad()
{
    QFETCH(QString, event);
    ShowActive();
    TPaintCounter paints;
    FWindow->installEventFilter(&paints);
    std::atomic<bool> handled{false};
    bool outcome = false;
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(FSmallSheet)});
    // The handler runs where ReadStarting is emitted. It queues the event onto the window and
    // holds the load, polling every 5 ms for up to 5 s, until the window has dealt with it.
    const QMetaObject::Connection reading = QObject::connect(FWindow.get(), &TfmMain::ReadStarting, [&] {
        QMetaObject::invokeMethod(
            FWindow.get(),
            [&] {
                if (event == "repaint") {
                    const int before = paints.Count;
                    // A synchronous repaint during the load must reach the paint filter.
                    FWindow->repaint();
                    outcome = paints.Count > before;
                } else if (event == "close") {
                    FWindow->close();
                    // A close during the load leaves the window visible and still loading; it
                    // closes once the load is over.
                    outcome = FWindow->isVisible() && FWindow->Loading();
                } else {
                    QDragEnterEvent enter(QPoint(200, 100), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(FWindow.get(), &enter);
                    // A second drop is refused while a load is in progress.
                    outcome = !enter.isAccepted();
                }
                handled = true;
            },
            Qt::QueuedConnection);
        for (int waited = 0; !handled && waited < 5000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    Load(FSheet);
    QObject::disconnect(reading);
    QVERIFY2(handled, "the window took no event during the load");
    QVERIFY(outcome);
    QCOMPARE(FWindow->Image()->Picture().Width(), 32);
    QCOMPARE(FWindow->FileName(), FSheet);
    if (event == "close")
        QTRY_VERIFY(!FWindow->isVisible());
    else
        QVERIFY(FWindow->isVisible());
}

// The open dialog lists a folder with a named pipe, a file whose name tells
// no type and a picture, and opens none of them: the system reports every
// open of a file in the folder.
void TfmMainTest::openDialogReadsNoListedFile()
{
    const QString folder = File(QStringLiteral("listed"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(FSmallSheet, folder + "/sheet.bmp"));
    QFile notes(folder + "/notes");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("#!/bin/sh\necho plain text without a name that tells it\n");
    notes.close();
    // Named pipes would block a reader that opens them. One matches the *.bmp filter, the other
    // has no suffix at all.
    for (const char* pipe : {"/pipe.bmp", "/pipe"})
        QCOMPARE(::mkfifo(QFile::encodeName(folder + pipe).constData(), 0600), 0);

    // Non-blocking, so the read loop below ends as soon as the queue of events is empty.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    QVERIFY(::inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) >= 0);

    QStringList listed;
    QStringList types;
    QTimer look;
    look.setInterval(20);
    int looks = 0;
    int tries = 0;
    connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Given up after 10 s: the listing below then tells what was there.
        if (++tries > 500) {
            look.stop();
            dialog->reject();
            return;
        }
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (model) {
            const QModelIndex parent = model->index(folder);
            listed.clear();
            types.clear();
            // Column 0 of the file system model is the name and column 2 the type.
            for (int row = 0; row < model->rowCount(parent); ++row) {
                listed << model->index(row, 0, parent).data().toString();
                types << model->index(row, 2, parent).data().toString();
            }
            listed.sort();
        }
        // Some time for the listing's own thread after the names are there.
        if (listed == QStringList{"sheet.bmp"} && !types.contains(QString()) && ++looks > 25) {
            look.stop();
            dialog->reject();
        }
    });
    look.start();
    TFileDialog dialog(fkOpen, QStringLiteral("Bitmap (*.bmp)|*.bmp"));
    dialog.SetFileName(folder + "/sheet.bmp");
    const bool confirmed = dialog.Execute(FWindow.get());
    look.stop();
    QVERIFY(!confirmed);
    QCOMPARE(listed, QStringList{"sheet.bmp"});
    QVERIFY2(looks > 25, qPrintable("the listing got no type: " + types.join(u',')));

    QStringList opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watcher, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + got;) {
            const auto* change = reinterpret_cast<const inotify_event*>(at);
            // Each record is the inotify header plus len bytes of name; only named events on files
            // count.
            if (change->len > 0 && !(change->mask & IN_ISDIR))
                opened << QString::fromLocal8Bit(change->name);
            at += sizeof(inotify_event) + change->len;
        }
    ::close(watcher);
    opened.removeDuplicates();
    // Any file opened or read in the folder while the dialog was up would appear here.
    QCOMPARE(opened, QStringList());
}

void TfmMainTest::convertColumnOrder()
{
    ConvertSheet(FSmallSheet);
    QVERIFY2(FBoxes.isEmpty(), qPrintable(FBoxes.join(u'\n')));
    const QStringList lines = FWindow->Lines();
    // The 2 x 2 sheet gives 5 header lines plus 4 glyphs of 16 rows and a blank line each: 5 + 68
    // = 73.
    QCOMPARE(lines.size(), 5 + 4 * 17);
    QCOMPARE(lines[0], QStringLiteral("# Created using Glyphsmith 1.00 by T. Helm"));
    QVERIFY(lines[1].startsWith(QStringLiteral("# See ")) && lines[1].endsWith(QStringLiteral(" for more info")));
    QCOMPARE(lines[2], QStringLiteral("# Converted from ") + FSmallSheet);
    QCOMPARE(lines[3], QStringLiteral("4"));
    QCOMPARE(lines[4], QStringLiteral("16"));
    // Top-left, bottom-left, top-right, bottom-right.
    for (int k = 0; k < 4; ++k) {
        for (int y = 0; y < 16; ++y)
            QCOMPARE(lines[5 + k * 17 + y], MarkedRow(k, y));
        QCOMPARE(lines[5 + k * 17 + 16], QString());
    }
    QVERIFY(!Get<QPushButton>("btCancel")->isEnabled());
    QVERIFY(!Get<QProgressBar>("pbProgress")->isVisible());
}

void TfmMainTest::convertWithoutPicture()
{
    Get<QPushButton>("btConv")->click();
    // With no picture only the header is written: source name empty, count 0, and the Y size still
    // 16.
    QCOMPARE(FWindow->LineCount(), 5);
    QCOMPARE(FWindow->Line(2), QStringLiteral("# Converted from "));
    QCOMPARE(FWindow->Line(3), QStringLiteral("0"));
    QCOMPARE(FWindow->Line(4), QStringLiteral("16"));
}

void TfmMainTest::convertBadSize_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("lines");
    // A size that is no integer keeps the earlier 73 lines. A size of 0 leaves only the 5 header
    // lines.
    QTest::newRow("X not an integer") << "abc"
                                      << "16"
                                      << "'abc' is not a valid integer value." << 73;
    QTest::newRow("Y with a trailing blank") << "8"
                                             << "16 "
                                             << "'16 ' is not a valid integer value." << 73;
    QTest::newRow("X of 0") << "0"
                            << "16"
                            << "Division by zero." << 5;
    QTest::newRow("Y of 0") << "8"
                            << "0"
                            << "Division by zero." << 5;
}

void TfmMainTest::convertBadSize()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, box);
    QFETCH(int, lines);
    // The first convert makes the 73-line text that the failing one is measured against.
    ConvertSheet(FSmallSheet);
    ConvertSheet(FSmallSheet, x, y);
    QCOMPARE(FBoxes, QStringList{box});
    // A size that is no integer leaves the earlier result.
    QCOMPARE(FWindow->LineCount(), lines);
    QVERIFY(!Get<QPushButton>("btCancel")->isEnabled());
    QVERIFY(!FWindow->Running());
}

void TfmMainTest::caretAndViewAfterRun()
{
    ShowActive();
    ConvertSheet(FSheet);
    auto* memo = Get<TMemo>("Memo1");
    // After the run the caret sits at the end of the first line, and the view is at the top.
    QCOMPARE(memo->CaretLine(), 0);
    QCOMPARE(memo->CaretColumn(), FWindow->Line(0).size());
    QCOMPARE(memo->TopLine(), 0);
}

void TfmMainTest::saveBeforeConversionIsEmpty()
{
    const QString target = File(QStringLiteral("empty.gly"));
    Save(target);
    QCOMPARE(FAsked, QList<TFileDialogKind>{fkSave});
    QVERIFY(FBoxes.isEmpty());
    // Saving with no text asks for a name and writes an empty file, without a box.
    QCOMPARE(ReadAll(target), QByteArray());
}

void TfmMainTest::saveTwiceSameBytes()
{
    ConvertSheet(FSmallSheet);
    const QString first = File(QStringLiteral("first.gly"));
    const QString second = File(QStringLiteral("second.gly"));
    Save(first);
    Save(second);
    QCOMPARE(FOffered.last(), first);
    const QByteArray bytes = ReadAll(first);
    QCOMPARE(ReadAll(second), bytes);
    // 73 line feeds and 73 carriage returns: every line, the final blank one included, ends in
    // CRLF.
    QVERIFY(bytes.startsWith("# Created using Glyphsmith 1.00 by T. Helm\r\n"));
    QVERIFY(bytes.endsWith("11111111\r\n\r\n"));
    QCOMPARE(bytes.count('\n'), 5 + 4 * 17);
    QCOMPARE(bytes.count('\r'), 5 + 4 * 17);
}

void TfmMainTest::saveDefaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // ".gly" is added only to a name that has no extension.
    QTest::newRow("no extension") << "font"
                                  << "font.gly";
    QTest::newRow("another extension") << "font.txt"
                                       << "font.txt";
    QTest::newRow("already .gly") << "font.gly"
                                  << "font.gly";
}

void TfmMainTest::saveDefaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    ConvertSheet(FSmallSheet);
    Save(File(typed));
    QVERIFY(QFileInfo::exists(File(written)));
    QCOMPARE(ReadAll(File(written)), FWindow->FontDataBytes());
    QFile::remove(File(written));
}

void TfmMainTest::saveCannotCreate()
{
    // A target in a folder that does not exist gives "Cannot create file" and leaves nothing
    // behind.
    const QString target = File(QStringLiteral("no-such-folder/font.gly"));
    Save(target);
    QCOMPARE(FBoxes, QStringList{QStringLiteral("Cannot create file %1.").arg(target)});
    QVERIFY(!QFileInfo::exists(target));
}

void TfmMainTest::saveWriteErrorKeepsEarlierFile()
{
    // A file size limit stands in for a full disk.
    ConvertSheet(FSmallSheet);
    const QString target = File(QStringLiteral("kept.gly"));
    Save(target);
    const QByteArray earlier = ReadAll(target);
    const QString big = File(QStringLiteral("marked-16x16.bmp"));
    WriteMarkedSheet(big, 16, 16);
    ConvertSheet(big);
    // The 16 x 16 sheet gives a text longer than 32768 bytes, four times the limit set below.
    QVERIFY(FWindow->FontDataBytes().size() > 4 * 8192);

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the
    // process. The limit and the handler are restored before any assertion can return.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 8192;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    Save(target);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(FBoxes, QStringList{QStringLiteral("Stream write error.")});
    QCOMPARE(ReadAll(target), earlier);
    // Only kept.gly itself may remain: no second copy and no hidden temporary.
    QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral("kept.gly*")}, QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(QDir(FDir.path()).entryList({QStringLiteral(".kept.gly*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TfmMainTest::saveEqualsCommandLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a plain path") << "@dir/marked-4x8.bmp";
    QTest::newRow("with .. after a folder") << "@dir/sub/../marked-4x8.bmp";
    QTest::newRow("with . and doubled separators") << "@dir/./sub//..//marked-4x8.bmp";
    // "/../.." above the root collapses to "/", so all four spellings name the same file.
    QTest::newRow("with .. above the root") << "/../..@dir/marked-4x8.bmp";
}

// Header line 3 is the same full path whatever way the name was given.
void TfmMainTest::saveEqualsCommandLine()
{
    QFETCH(QString, path);
    QDir(FDir.path()).mkdir(QStringLiteral("sub"));
    path.replace(QStringLiteral("@dir"), FDir.path());
    ConvertSheet(path);
    QCOMPARE(FWindow->Line(2), QStringLiteral("# Converted from ") + FSheet);
    const QString gui = File(QStringLiteral("gui.gly"));
    const QString cli = File(QStringLiteral("cli.gly"));
    Save(gui);
    QProcess process;
    // glyphcut-convert gets the same uncleaned path and sizes; both files must match byte for
    // byte.
    process.start(QStringLiteral(GLYPHCUT_CONVERT),
        {QStringLiteral("-x"), QStringLiteral("8"), QStringLiteral("-y"), QStringLiteral("16"), QStringLiteral("-o"),
            cli, path});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(ReadAll(gui), ReadAll(cli));
}

// The sample sheet's text as both programs write it, byte for byte against
// the file kept in tests/data. Only header line 3 names where the sheet is:
// the kept file names it as "sample-sheet-8x16.bmp", so that line is checked
// against the full path here and then set to the kept spelling.
void TfmMainTest::sampleSheetEqualsGolden()
{
#ifndef GLYPHCUT_CONVERT
    QSKIP("glyphcut-convert is not built");
#else
    const QString name = QStringLiteral("sample-sheet-8x16");
    const QString sheet = File(name + QStringLiteral(".bmp"));
    // QFile::copy does not overwrite, so a copy from an earlier run is removed first.
    QFile::remove(sheet);
    QVERIFY(QFile::copy(QStringLiteral(GLYPHCUT_TEST_DATA "/") + name + QStringLiteral(".bmp"), sheet));
    const QByteArray golden = ReadAll(QStringLiteral(GLYPHCUT_TEST_DATA "/") + name + QStringLiteral(".gly"));
    const QByteArray keptLine3 = "# Converted from " + name.toUtf8() + ".bmp\r\n";
    const QByteArray line3 = "# Converted from " + sheet.toUtf8() + "\r\n";
    auto normalised = [&](QByteArray bytes) {
        // Start of the third line: the index just past the second CRLF. In "a\r\nb\r\nc" the CRLFs
        // are at 1 and 4, so start is 6.
        const qsizetype start = bytes.indexOf("\r\n", bytes.indexOf("\r\n") + 2) + 2;
        if (bytes.mid(start, line3.size()) != line3)
            return QByteArray("(line 3 is not ") + line3 + ")";
        return bytes.replace(start, line3.size(), keptLine3);
    };
    QVERIFY(golden.contains(keptLine3));

    ConvertSheet(sheet);
    const QString gui = File(QStringLiteral("sample-gui.gly"));
    Save(gui);
    QCOMPARE(normalised(ReadAll(gui)), golden);

    const QString cli = File(QStringLiteral("sample-cli.gly"));
    QProcess process;
    // No -x or -y here, so the program's defaults must give the same text as 8 by 16 in the
    // window.
    process.start(QStringLiteral(GLYPHCUT_CONVERT), {QStringLiteral("-o"), cli, sheet});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(normalised(ReadAll(cli)), golden);
#endif
}

void TfmMainTest::saveAsksForNameWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("written");
    // The question must name keep.gly even when "keep." or "keep" was typed. A name that is new
    // after ".gly" is added raises no question.
    QTest::newRow("trailing dot, answer No") << "keep." << false << "keep.gly"
                                             << "";
    QTest::newRow("trailing dot, answer Yes") << "keep." << true << "keep.gly"
                                              << "keep.gly";
    QTest::newRow("no extension, answer No") << "keep" << false << "keep.gly"
                                             << "";
    QTest::newRow("the whole name, answer Yes") << "keep.gly" << true << "keep.gly"
                                                << "keep.gly";
    QTest::newRow("trailing dot, new file: nothing asked") << "fresh." << true << ""
                                                           << "fresh.gly";
}

// The real save dialog: a name typed with a trailing dot is written with
// ".gly" appended, so the question must be about that file.
void TfmMainTest::saveAsksForNameWritten()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    QFETCH(QString, asked);
    QFETCH(QString, written);

    const QString folder = File(QStringLiteral("asked"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray earlier = "earlier font data\r\n";
    {
        QFile keep(folder + QStringLiteral("/keep.gly"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write(earlier);
    }
    ConvertSheet(FSmallSheet);

    // The save shows a real, modal file dialog, which the timers below drive.
    FServices.RealFileDialogs = true;
    QString question;
    bool typedIn = false;
    // The timers go with this when the test ends early.
    QObject context;
    // A zero timer fires inside the dialog's modal loop. It points the dialog at the folder, types
    // the name and presses Return.
    QTimer::singleShot(0, &context, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->setDirectory(folder);
        // The field is looked up by its object name; without it the dialog is rejected and typedIn
        // stays false.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            dialog->reject();
            return;
        }
        edit->setFocus();
        edit->setText(typed);
        typedIn = true;
        // The question, if one comes, opens inside the Return below.
        QTimer::singleShot(0, &context, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            question = box->text();
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QTest::keyClick(edit, Qt::Key_Return);
        // After a No the dialog stays open and is rejected here, so the save writes nothing.
        if (dialog->isVisible())
            dialog->reject();
    });
    Get<QPushButton>("btSave")->click();
    FServices.RealFileDialogs = false;

    QVERIFY(typedIn);
    QCOMPARE(FBoxes, QStringList());
    if (asked.isEmpty())
        QCOMPARE(question, QString());
    else
        QCOMPARE(question, asked + QStringLiteral(" already exists.\nDo you want to replace it?"));
    // keep.gly changes only when the answer lets it be replaced; otherwise it keeps its earlier
    // bytes.
    QCOMPARE(ReadAll(folder + QStringLiteral("/keep.gly")),
        written == QStringLiteral("keep.gly") ? FWindow->FontDataBytes() : earlier);
    if (!written.isEmpty() && written != QStringLiteral("keep.gly"))
        QCOMPARE(ReadAll(folder + QLatin1Char('/') + written), FWindow->FontDataBytes());
    // One file is left after a No or a replace; a new name adds a second.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(),
        written.isEmpty() || written == QStringLiteral("keep.gly") ? 1 : 2);
}

// A big text is written in slices with events between them: a timer due
// at the start of the save runs while the save is still going on, and
// the bytes are still those of the text.
void TfmMainTest::saveDispatchesEvents()
{
    // 160 x 128 cells make a text of more than 3 MiB, enough for many slices.
    const QString big = File(QStringLiteral("marked-160x128.bmp"));
    WriteMarkedSheet(big, 160, 128);
    ConvertSheet(big);
    QTRY_VERIFY(!FWindow->Running());
    // Every slice is followed by a dispatch.
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    const QByteArray text = FWindow->FontDataBytes();
    QVERIFY(text.size() > 3 * (1 << 20));

    const QString target = File(QStringLiteral("sliced.gly"));
    bool saving = false;
    bool ranDuringSave = false;
    bool targetInPlaceThen = true;
    FAnswers.append(target);
    QObject context;
    // The timer is queued before the save starts, so it runs only if the save dispatches events.
    // It records whether the save was still going and whether the target already existed.
    QTimer::singleShot(0, &context, [&] {
        ranDuringSave = saving;
        targetInPlaceThen = QFileInfo::exists(target);
    });
    saving = true;
    Get<QPushButton>("btSave")->click();
    saving = false;
    QVERIFY(ranDuringSave);
    // The target does not exist yet while the save is going on.
    QVERIFY(!targetInPlaceThen);
    QCOMPARE(FBoxes, QStringList());
    QCOMPARE(ReadAll(target), text);
}

void TfmMainTest::cancelDuringRun()
{
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    Load(FSheet);
    int dispatches = 0;
    bool sawRun = false;
    const QMetaObject::Connection dispatching = QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        if (++dispatches == 300) {
            // On the 300th dispatch the run must show an enabled Cancel and a visible progress bar
            // before the click.
            sawRun = Get<QPushButton>("btCancel")->isEnabled() && !Get<QProgressBar>("pbProgress")->isHidden();
            QTest::mouseClick(Get<QPushButton>("btCancel"), Qt::LeftButton);
        }
    });
    Get<QPushButton>("btConv")->click();
    QVERIFY(sawRun);
    const QStringList lines = FWindow->Lines();
    QCOMPARE(lines.last(), CancelLine);
    // A cancelled run leaves the glyph count and the Y size lines empty.
    QCOMPARE(lines[3], QString());
    QCOMPARE(lines[4], QString());
    // 299 pixels made 37 whole rows; the row being built is dropped.
    QCOMPARE(lines.size(), 5 + 37 + 2 + 1);
    // The request is cleared when the run ends, and the controls go back to idle.
    QVERIFY(!FWindow->CancelRequested());
    QVERIFY(!Get<QPushButton>("btCancel")->isEnabled());
    QVERIFY(Get<QProgressBar>("pbProgress")->isHidden());
    QVERIFY(FBoxes.isEmpty());

    // The next run starts without a pending cancel.
    QObject::disconnect(dispatching);
    Get<QPushButton>("btConv")->click();
    QCOMPARE(FWindow->Line(3), QStringLiteral("32"));
    QVERIFY(!FWindow->Lines().contains(CancelLine));

    const QString saved = File(QStringLiteral("cancelled.gly"));
    // The counter goes on from its value in the first run, so this cancel comes at the 1000th
    // dispatch counted from the start of the test.
    QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        if (++dispatches == 1000)
            Get<QPushButton>("btCancel")->click();
    });
    Get<QPushButton>("btConv")->click();
    Save(saved);
    // The cancel line is saved like any other line, with CRLF.
    QVERIFY(ReadAll(saved).endsWith("Conversion cancelled at user's request.\r\n"));
}

void TfmMainTest::viewFollowsDuringRun()
{
    ShowActive();
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    Load(FSheet);
    auto* memo = Get<TMemo>("Memo1");
    int dispatches = 0;
    bool followed = true;
    QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        // Every 500 dispatches, once the text is taller than the view, the caret line must equal
        // the line count and the view must reach the end of the text.
        if (++dispatches % 500 == 0 && memo->LineCount() > memo->VisibleLines()) {
            followed = followed && memo->CaretLine() == memo->LineCount()
                && memo->TopLine() + memo->VisibleLines() > memo->LineCount();
        }
    });
    Get<QPushButton>("btConv")->click();
    // The 32 x 128 sheet has 4096 pixels, so the run passes 4000 dispatches.
    QVERIFY(dispatches > 4000);
    QVERIFY(followed);
}

void TfmMainTest::ySizeChangedDuringRun_data()
{
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("line4");
    QTest::newRow("not an integer") << "abc"
                                    << "'abc' is not a valid integer value."
                                    << "";
    QTest::newRow("0") << "0"
                       << "Division by zero."
                       << "";
    QTest::newRow("8") << "8"
                       << ""
                       << "64";
}

void TfmMainTest::ySizeChangedDuringRun()
{
    QFETCH(QString, y);
    QFETCH(QString, box);
    QFETCH(QString, line4);
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    Load(FSheet);
    int dispatches = 0;
    QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        if (++dispatches == 50)
            Get<QLineEdit>("edVSz")->setText(y);
    });
    Get<QPushButton>("btConv")->click();
    QCOMPARE(FBoxes, box.isEmpty() ? QStringList() : QStringList{box});
    // Every glyph line is there: the cells were cut by the first Y.
    QCOMPARE(FWindow->LineCount(), 5 + 32 * 17);
    QCOMPARE(FWindow->Line(3), line4);
    QCOMPARE(FWindow->Line(4), box.isEmpty() ? y : QString());
}

void TfmMainTest::mnemonics()
{
    ShowActive();
    FAnswers.append(FSmallSheet);
    // Alt+L, Alt+C and Alt+S work through the mnemonics of the button texts. QTRY waits while each
    // button shows its press before the click.
    QTest::keyClick(FWindow.get(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(FAsked, QList<TFileDialogKind>{fkOpen});
    QCOMPARE(FWindow->FileName(), FSmallSheet);

    QSignalSpy runs(FWindow.get(), &TfmMain::RunFinished);
    QTest::keyClick(FWindow.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(runs.count(), 1);
    QCOMPARE(FWindow->Line(3), QStringLiteral("4"));

    // The save dialog is answered with Cancel; only the count of dialogs is checked.
    FAnswers.append(std::nullopt);
    QTest::keyClick(FWindow.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(FAsked.size(), 2);
    QCOMPARE(FAsked.last(), fkSave);
}

void TfmMainTest::altCDuringRun()
{
    ShowActive();
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    Load(FSheet);
    QSignalSpy runs(FWindow.get(), &TfmMain::RunFinished);
    int dispatches = 0;
    bool cancelEnabled = false;
    QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        if (++dispatches != 100)
            return;
        // Both Convert and Cancel carry Alt+C. During the run Cancel is enabled and the key must
        // set a cancel request.
        cancelEnabled = Get<QPushButton>("btCancel")->isEnabled();
        QTest::keyClick(FWindow.get(), Qt::Key_C, Qt::AltModifier);
        // The button's press shows for a moment before it clicks.
        QTRY_VERIFY(FWindow->CancelRequested());
    });
    Get<QPushButton>("btConv")->click();
    QVERIFY(cancelEnabled);
    // Two runs finish, and the last one leaves a complete text without the cancel line.
    QCOMPARE(runs.count(), 2);
    QCOMPARE(FWindow->Line(3), QStringLiteral("32"));
    QVERIFY(!FWindow->Lines().contains(CancelLine));
}

void TfmMainTest::secondConvertDuringRun()
{
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    Load(FSheet);
    QSignalSpy runs(FWindow.get(), &TfmMain::RunFinished);
    int dispatches = 0;
    QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        // A click on Convert during the run does not finish a run at once: the count is still 0
        // right after it.
        if (++dispatches == 200) {
            QTest::mouseClick(Get<QPushButton>("btConv"), Qt::LeftButton);
            // Still inside the first run: the second waits for its end.
            QCOMPARE(runs.count(), 0);
        }
    });
    Get<QPushButton>("btConv")->click();
    QCOMPARE(runs.count(), 2);
    const QStringList lines = FWindow->Lines();
    QCOMPARE(lines.size(), 5 + 32 * 17);
    // Exactly one header in the final text: the second run replaces the first run's text instead
    // of adding to it.
    QCOMPARE(lines.count(lines[0]), 1);
    QVERIFY(!lines.contains(CancelLine));
    QCOMPARE(lines[3], QStringLiteral("32"));
}

void TfmMainTest::loadDuringRun_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("chosen in the dialog") << "chosen";
    QTest::newRow("dialog cancelled (Escape)") << "cancelled";
    QTest::newRow("file dropped") << "dropped";
}

// The dialog shows while the run waits at its pixel: a choice ends the run
// as a cancel and loads after it; Escape leaves the run to finish. A drop
// is a choice made without the dialog.
void TfmMainTest::loadDuringRun()
{
    QFETCH(QString, how);
    ShowActive();
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    Load(FSheet);
    int dispatches = 0;
    bool runningAtDialog = false;
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(FSmallSheet)});
    QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        if (++dispatches != 200)
            return;
        if (how == "dropped") {
            QDragEnterEvent enter(QPoint(200, 100), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(FWindow.get(), &enter);
            QDropEvent drop(QPointF(200, 100), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(FWindow.get(), &drop);
            return;
        }
        FAnswers.append(how == "chosen" ? std::optional<QString>(FSmallSheet) : std::nullopt);
        QTest::mouseClick(Get<QPushButton>("btLoad"), Qt::LeftButton);
    });
    // The hook records whether the run was still going, with no cancel pending, when the dialog
    // came up, then answers from FAnswers.
    FServices.Choose = [&](TFileDialog& dialog) {
        runningAtDialog = FWindow->Running() && !FWindow->CancelRequested();
        return FServices.Answer(dialog);
    };
    Get<QPushButton>("btConv")->click();
    FServices.Choose = nullptr;
    QVERIFY(!FWindow->Running());
    QVERIFY(FBoxes.isEmpty());
    if (how == "cancelled") {
        QVERIFY(runningAtDialog);
        QCOMPARE(FAsked.size(), 2);
        QVERIFY(!FWindow->Lines().contains(CancelLine));
        QCOMPARE(FWindow->Line(3), QStringLiteral("32"));
        QCOMPARE(FWindow->FileName(), FSheet);
        QCOMPARE(FWindow->Image()->Picture().Width(), 32);
        return;
    }
    if (how == "chosen")
        QVERIFY(runningAtDialog);
    // The sheet loaded at the start is one dialog. A choice during the run adds a second; a drop
    // adds none.
    QCOMPARE(FAsked.size(), how == "chosen" ? 2 : 1);
    QCOMPARE(FWindow->Lines().last(), CancelLine);
    QCOMPARE(FWindow->FileName(), FSmallSheet);
    // The 2 x 2 sheet is 16 pixels wide.
    QCOMPARE(FWindow->Image()->Picture().Width(), 16);
}

void TfmMainTest::closeDuringRun()
{
    ShowActive();
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    Load(FSheet);
    int dispatches = 0;
    bool stayedOpen = false;
    QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        if (++dispatches == 200) {
            // A close during the run leaves the window open until the run ends. It then closes,
            // and the run finishes without a cancel.
            FWindow->close();
            stayedOpen = FWindow->isVisible();
        }
    });
    Get<QPushButton>("btConv")->click();
    QVERIFY(stayedOpen);
    QVERIFY(!FWindow->isVisible());
    QCOMPARE(FWindow->Line(3), QStringLiteral("32"));
    QVERIFY(!FWindow->Lines().contains(CancelLine));
}

QTEST_MAIN(TfmMainTest)
#include "tst_fmfont.moc"

// Export As in the desktop program: the text view's menu entry and Ctrl+E,
// the save dialog with its file types and options row, the refusals of a
// text that is no font, and that the file holds what glyphcut-export writes
// for the same text.

#include "fmFont.h"

#include "Memo.h"
#include "TExportDialog.h"
#include "TRecordingServices.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The sample sheet that Convert loads for every test that needs font data.
const QString SampleSheet = QStringLiteral(GLYPHCUT_TEST_DATA "/sample-sheet-8x16.bmp");

// A file that cannot be opened reads as "(none)", so the comparison fails with a visible value
// instead of matching empty output.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The options row as a user sets it.
struct TRow {
    // Format, Ink, Layout and BitOrder are combo-box indices. Format follows the suffix order h,
    // inc, bdf, psf, bmp.
    int Format = 0;
    int Ink = 0;
    int Layout = 0;
    int BitOrder = 0;
    // An empty Name keeps the name the dialog offers. First is always written into its field, so
    // an empty First clears it.
    QString Name;
    QString First;
};

} // namespace

// Lets TRow be a QTest data column.
Q_DECLARE_METATYPE(TRow)

class TExportAsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesWhatGlyphcutExportWrites_data();
    void writesWhatGlyphcutExportWrites();
    void refusals_data();
    void refusals();
    void menuEntryAndShortcut();
    void offersTheLastFile();
    void fileTypesFollowTheFormat();
    void wrongRowKeepsTheDialogOpen_data();
    void wrongRowKeepsTheDialogOpen();

private:
    void Convert();

    QTemporaryDir FDir;
    TRecordingServices FServices;
    std::unique_ptr<TfmMain> FWindow;
    QStringList& FBoxes = FServices.Boxes;
    int FDialogs = 0;
    // Stands in for the user at the export dialog: it may change the dialog and returns true to
    // accept. When it is null, the hook set in init declines.
    std::function<bool(TExportDialog&)> FAnswer;
};

void TExportAsTest::initTestCase()
{
    QVERIFY(FDir.isValid());
}

// Each test starts with cleared records, no dialog seen and no answer. The export hook counts
// every dialog it is given, and a new window is built on these services.
void TExportAsTest::init()
{
    FServices.Clear();
    FDialogs = 0;
    FAnswer = nullptr;
    FServices.Export = [this](TExportDialog& dialog) {
        ++FDialogs;
        return FAnswer ? FAnswer(dialog) : false;
    };
    FWindow = std::make_unique<TfmMain>(FServices);
}

void TExportAsTest::cleanup()
{
    // The window is destroyed after each test, so the next init builds a fresh one.
    FWindow.reset();
}

// Loads the sample sheet and presses Convert. More than 100 lines shows the text holds glyph data,
// not just a header.
void TExportAsTest::Convert()
{
    FWindow->LoadFile(SampleSheet);
    FWindow->findChild<QPushButton*>("btConv")->click();
    QVERIFY(FWindow->LineCount() > 100);
}

void TExportAsTest::writesWhatGlyphcutExportWrites_data()
{
    QTest::addColumn<TRow>("row");
    QTest::addColumn<QStringList>("options");

    // A default row keeps every combo at index 0, which must match "-f c" with no other option.
    QTest::newRow("C header as offered") << TRow{} << QStringList({"-f", "c"});
    // Indices 0, 0, 1, 1 pick C, the first ink, column layout and lsb bit order. "$20" is hex for
    // 32, so it must match "--first 32".
    QTest::newRow("C header, columns, lsb, first code")
        << TRow{0, 0, 1, 1, "oled", "$20"}
        << QStringList({"-f", "c", "--layout", "columns", "--bit-order", "lsb", "--first", "32", "--name", "oled"});
    QTest::newRow("Pascal include, ink 0")
        << TRow{1, 1, 0, 0, "Latin", ""} << QStringList({"-f", "pascal", "--ink", "0", "--name", "Latin"});
    QTest::newRow("BDF font, ink 1") << TRow{2, 2, 0, 0, "sample", "32"}
                                     << QStringList({"-f", "bdf", "--ink", "1", "--first", "32", "--name", "sample"});
    QTest::newRow("PSF2 font") << TRow{3, 0, 0, 0, "", "32"} << QStringList({"-f", "psf", "--first", "32"});
    QTest::newRow("BMP sheet") << TRow{4, 0, 0, 0, "", ""} << QStringList({"-f", "bmp"});
}

void TExportAsTest::writesWhatGlyphcutExportWrites()
{
    QFETCH(TRow, row);
    QFETCH(QStringList, options);
    Convert();

    // The data tag, with its spaces replaced, gives each row its own file. No suffix is given: the
    // dialog adds the one for the chosen format, as the read below expects.
    const QString target = FDir.filePath(QStringLiteral("export-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    QString offeredName;
    FAnswer = [&](TExportDialog& dialog) {
        // The offered name is read before the row can overwrite it.
        offeredName = dialog.findChild<QLineEdit*>("edName")->text();
        dialog.findChild<QComboBox*>("cbFormat")->setCurrentIndex(row.Format);
        dialog.findChild<QComboBox*>("cbInk")->setCurrentIndex(row.Ink);
        dialog.findChild<QComboBox*>("cbLayout")->setCurrentIndex(row.Layout);
        dialog.findChild<QComboBox*>("cbBitOrder")->setCurrentIndex(row.BitOrder);
        if (!row.Name.isEmpty())
            dialog.findChild<QLineEdit*>("edName")->setText(row.Name);
        dialog.findChild<QLineEdit*>("edFirst")->setText(row.First);
        dialog.selectFile(target);
        return true;
    };
    // Triggering the action, not calling the slot, also checks that acExport is wired to the
    // export.
    FWindow->findChild<QAction*>("acExport")->trigger();
    QCOMPARE(FBoxes, QStringList());
    QCOMPARE(FDialogs, 1);
    // The name offered is the one glyphcut-export gives the text from a pipe.
    QCOMPARE(offeredName, QStringLiteral("sample_sheet_8x16"));

    QProcess process;
    // glyphcut-export reads the window's text from stdin ("-"), with the same options the row set
    // in the dialog. What it prints is the exact content the saved file must have.
    process.start(QStringLiteral(GLYPHCUT_EXPORT), options + QStringList({"-"}));
    process.write(FWindow->FontDataBytes());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray expected = process.readAllStandardOutput();
    QVERIFY(!expected.isEmpty());
    const QStringList suffixes = {"h", "inc", "bdf", "psf", "bmp"};
    // The row's format index picks the suffix the dialog appended.
    QCOMPARE(ReadAll(target + "." + suffixes[row.Format]), expected);
}

// Each state must be refused with its own box, before any export dialog opens.
void TExportAsTest::refusals_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("box");

    QTest::newRow("empty text") << "empty"
                                << "There is no font data to export: load a bitmap and convert it first.";
    QTest::newRow("cancelled text")
        << "cancelled"
        << "The conversion was cancelled, so the text holds no complete font: convert again to export it.";
    QTest::newRow("conversion running") << "running"
                                        << "A conversion is running: export its text when it has finished.";
}

void TExportAsTest::refusals()
{
    QFETCH(QString, state);
    QFETCH(QString, box);

    // Should a dialog open anyway, this answer would write refused.h. The file's absence and a
    // zero dialog count prove no dialog opened.
    FAnswer = [this](TExportDialog& dialog) {
        dialog.selectFile(FDir.filePath("refused.h"));
        return true;
    };
    if (state != "empty") {
        FWindow->LoadFile(SampleSheet);
        FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
        // Only the first dispatch acts. In the running state export is asked inside the run; in
        // the cancelled state the run is cancelled there, so its text is incomplete.
        bool once = false;
        const QMetaObject::Connection dispatching = QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
            if (once)
                return;
            once = true;
            if (state == "running")
                FWindow->acExportClick();
            else
                FWindow->btCancelClick();
        });
        FWindow->findChild<QPushButton*>("btConv")->click();
        // The connection is removed so dispatches of later runs do nothing.
        QObject::disconnect(dispatching);
        if (state == "running")
            FWindow->btCancelClick();
    }
    // The running state already asked for export inside the run; the other two ask now.
    if (state != "running")
        FWindow->acExportClick();
    QCOMPARE(FBoxes, QStringList({box}));
    QCOMPARE(FDialogs, 0);
    QVERIFY(!QFile::exists(FDir.filePath("refused.h")));
}

void TExportAsTest::menuEntryAndShortcut()
{
    Convert();
    FWindow->show();
    QApplication::setActiveWindow(FWindow.get());
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    TMemo* memo = FWindow->findChild<TMemo*>("Memo1");
    QVERIFY(memo);

    // The text view's own menu ends with Export As and its key.
    QStringList entries;
    // A zero timer fires inside the context menu's own event loop. It records each action as
    // "text|shortcut", skipping separators, then closes the menu so the send below returns.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text() + "|" + action->shortcut().toString();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), memo->mapToGlobal(QPoint(20, 20)));
    // The event goes to the viewport first; if no menu came up it is sent to the memo itself.
    QApplication::sendEvent(memo->viewport(), &event);
    if (entries.isEmpty())
        QApplication::sendEvent(memo, &event);
    QCOMPARE(entries, QStringList({"&Copy|", "Select &All|", "&Export As...|Ctrl+E"}));

    // Ctrl+E from anywhere in the window, the size fields included.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QApplication::setActiveWindow(FWindow.get());
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    // Ctrl+E must open the dialog even when a size field has focus, and again from the memo.
    FWindow->findChild<QLineEdit*>("edHSz")->setFocus();
    QTest::keyClick(FWindow.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(FDialogs, 1);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(FDialogs, 2);
    QCOMPARE(FBoxes, QStringList());
}

void TExportAsTest::offersTheLastFile()
{
    Convert();
    const QString target = FDir.filePath("last.h");
    QStringList offered;
    // Each dialog shows what it preselects, then the same target is chosen.
    FAnswer = [&](TExportDialog& dialog) {
        offered << dialog.selectedFiles().value(0);
        dialog.selectFile(target);
        return true;
    };
    FWindow->acExportClick();
    FWindow->acExportClick();
    QCOMPARE(FBoxes, QStringList());
    QCOMPARE(offered.size(), 2);
    // The first dialog cannot offer the target yet; the second offers the file chosen in the
    // first.
    QVERIFY(offered[0] != target);
    QCOMPARE(offered[1], target);
}

void TExportAsTest::fileTypesFollowTheFormat()
{
    // The dialog is built on its own, without a window or any font data.
    TExportDialog dialog(FServices);
    dialog.SetName("font");
    QCOMPARE(dialog.nameFilters(), TExportDialog::NameFilters());
    QCOMPARE(dialog.nameFilters().size(), 5);
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    auto* format = dialog.findChild<QComboBox*>("cbFormat");
    const QStringList suffixes = {"h", "inc", "bdf", "psf", "bmp"};
    // Each format index selects its own name filter and default suffix, in the order h, inc, bdf,
    // psf, bmp.
    for (int i = 0; i < 5; ++i) {
        format->setCurrentIndex(i);
        QCOMPARE(dialog.selectedNameFilter(), dialog.nameFilters()[i]);
        QCOMPARE(dialog.defaultSuffix(), suffixes[i]);
    }
    // The file type list chooses the format as well.
    emit dialog.filterSelected(dialog.nameFilters()[1]);
    QCOMPARE(format->currentIndex(), 1);
    QCOMPARE(dialog.Options().Format, efPascal);
    // Layout and bit order are the C and Pascal formats' only.
    format->setCurrentIndex(2);
    QVERIFY(!dialog.findChild<QComboBox*>("cbLayout")->isEnabled());
    QVERIFY(!dialog.findChild<QComboBox*>("cbBitOrder")->isEnabled());
}

void TExportAsTest::wrongRowKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("box");

    QTest::newRow("name with a hyphen")
        << "my-font"
        << ""
        << "The name 'my-font' is no identifier of C and Pascal: use letters, digits and \"_\", starting with a letter.";
    QTest::newRow("keyword") << "begin"
                             << ""
                             << "The name 'begin' is no identifier of C and Pascal: use letters, digits and \"_\", "
                                "starting with a letter.";
    // 1114112 is one past the last allowed code, 1114111 ($10FFFF).
    QTest::newRow("first code past the last")
        << "font"
        << "1114112"
        << "The first code '1114112' is not a code from 0 to 1114111, or $0 to $10FFFF.";
}

void TExportAsTest::wrongRowKeepsTheDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, box);

    TExportDialog dialog(FServices);
    dialog.SetName(name);
    dialog.findChild<QLineEdit*>("edFirst")->setText(first);
    dialog.selectFile(FDir.filePath("never.h"));
    // open() shows the dialog without blocking, so accept() can be called right after it.
    dialog.open();
    QVERIFY(dialog.isVisible());
    // A row that fails the checks raises its box. The dialog stays visible with a Rejected result,
    // and reject() closes it at the end.
    dialog.accept();
    QCOMPARE(FBoxes, QStringList({box}));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.reject();
}

QTEST_MAIN(TExportAsTest)
#include "tst_exportas.moc"

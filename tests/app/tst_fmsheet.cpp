// The sheet window driven as a user drives it: opened from the picture,
// zoom, the grid following the typed sizes, what lies under the mouse, a
// click on a cell selecting the glyph's rows, the caret marking its cell, a
// finding jumping to its cell, the guess, and a conversion running beside it.
#include "fmFont.h"
#include "fmSheet.h"

#include "ImageAspect.h"
#include "Memo.h"
#include "SheetView.h"
#include "TBitmap.h"
#include "TRecordingServices.h"
#include "TWindowFixture.h"
#include "WhiteCells.h"
#include "WindowControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 4 cell columns x 8 cell rows of 8 x 16 on white; glyph k has a black
// pixel in row k % 16, column k % 8, and a grey one when k is 13 (cell 1, 5).
void WriteSheet(const QString& fileName, int columns, int rows, bool grey)
{
    // Per the PictureSize checks below, FillWhiteCells makes the sheet columns x 8 pixels wide and
    // rows x 16 pixels high, all white, before any glyph is marked.
    TBitmap sheet;
    FillWhiteCells(sheet, columns, rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            // Glyphs are numbered down each cell column first, so with 8 rows cell (1, 1) is glyph
            // 9; its black pixel lands at x 8 + 9 % 8 = 9, y 16 + 9 % 16 = 25, the pixel
            // pointUnderMouse reads back.
            const int k = c * rows + r;
            // k % 8 < 8 and k % 16 < 16, so the pixel always stays inside its own 8 x 16 cell;
            // glyphs k and k + 16 get the same spot, which is why the duplicate finding appears.
            sheet.SetPixel(c * 8 + k % 8, r * 16 + k % 16, clBlack);
            // Only a 4 x 8 sheet reaches k == 13, at c 1, r 5; the grey pixel sits at 14, 82 and
            // reads as #141414 there, as findingJumpsToCell expects.
            if (grey && k == 13)
                sheet.SetPixel(c * 8 + 6, r * 16 + 2, RGB(20, 20, 20));
        }
    sheet.SaveToFile(fileName.toStdString());
}

} // namespace

// FDir, FServices, FWindow, FBoxes and Get are used here without being declared in this class, so
// they come from TWindowFixture.
class TfmSheetTest : public QObject, private TWindowFixture {
    Q_OBJECT

private:
    // Paths written once in initTestCase and shared by every test function; FSheet has no grey
    // pixel, FGreySheet has the one grey pixel of glyph 13.
    QString FSheet;
    QString FGreySheet;

    // Loads a file and opens the sheet window over it, checks done.
    TfmSheet* Open(const QString& fileName);
    // Clicks btConv after setting a 10 ms dispatch interval; the callers read Memo1 straight
    // after, so the click returns only once the whole text is in place.
    void Convert();

private slots:
    void initTestCase();
    // A new main window for every test function and data row, so no zoom, sizes or sheet window
    // carry over from the last one.
    void init();
    // Destroys the window first, then requires FBoxes to be an empty list.
    void cleanup();

    void opensFromThePicture();
    void followsLoadAndClosesWithMain();
    void zoom_data();
    void zoom();
    void gridFollowsTypedSizes_data();
    void gridFollowsTypedSizes();
    void pointUnderMouse_data();
    void pointUnderMouse();
    void clickSelectsGlyphLines_data();
    void clickSelectsGlyphLines();
    void caretMarksCell_data();
    void caretMarksCell();
    void findingJumpsToCell();
    void guessFillsSizes();
    void duringRun();
};

void TfmSheetTest::initTestCase()
{
    // Stops before writing anything when the temporary folder could not be made.
    QVERIFY(FDir.isValid());
    FSheet = FDir.filePath(QStringLiteral("sheet-4x8.bmp"));
    WriteSheet(FSheet, 4, 8, false);
    FGreySheet = FDir.filePath(QStringLiteral("grey-4x8.bmp"));
    // Same 4 x 8 layout; the grey pixel is the only difference, so the findings tests can tell the
    // two apart.
    WriteSheet(FGreySheet, 4, 8, true);
}

void TfmSheetTest::init()
{
    // Cleared before the new window is built on FServices, so each test starts from an empty
    // record.
    FServices.Clear();
    FWindow = std::make_unique<TfmMain>(FServices);
    FWindow->show();
    // Key and mouse events are sent only after the window is on screen, or they may not reach its
    // widgets.
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void TfmSheetTest::cleanup()
{
    FWindow.reset();
    // Checked after the reset, so anything recorded while the window is torn down counts as well.
    QCOMPARE(FBoxes, QStringList());
}

TfmSheet* TfmSheetTest::Open(const QString& fileName)
{
    // The sheet window is opened by the picture, not by loading, so the double-click must come
    // after LoadFile.
    FWindow->LoadFile(fileName);
    QTest::mouseDClick(Get<TImageAspect>("Image1"), Qt::LeftButton);
    // Null when the double-click opened nothing; the callers that need a sheet check it with
    // QVERIFY.
    TfmSheet* sheet = FWindow->SheetWindow();
    if (sheet) {
        // The zoom rows depend on this size: at 2x the 128-pixel-high sheet is 256 high and fits
        // the 300-high view, at 3x 384 does not, so fit gives 2x.
        sheet->View()->resize(400, 300);
        // Flushed here so the findings list is already filled when a test reads it right after
        // opening.
        sheet->FlushChecks();
    }
    return sheet;
}

void TfmSheetTest::Convert()
{
    FWindow->SetDispatchInterval(std::chrono::milliseconds(10));
    Get<QPushButton>("btConv")->click();
}

void TfmSheetTest::opensFromThePicture()
{
    // Loading alone leaves the sheet window unopened.
    FWindow->LoadFile(FSheet);
    QVERIFY(!FWindow->SheetWindow());
    TImageAspect* image = Get<TImageAspect>("Image1");
    image->setFocus();
    // Return on the focused picture opens it just as a double-click does.
    QTest::keyClick(image, Qt::Key_Return);
    TfmSheet* sheet = FWindow->SheetWindow();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QVERIFY(sheet->isWindow());
    // The title holds only the file name, without its folder.
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Sheet - sheet-4x8.bmp"));
    // 4 columns x 8 by 8 rows x 16 gives 32 x 128.
    QCOMPARE(sheet->View()->PictureSize(), QSize(32, 128));

    // A double-click brings the same window back after it was closed.
    sheet->close();
    // Closing only hides it; the pointer below stays valid.
    QVERIFY(!sheet->isVisible());
    QTest::mouseDClick(image, Qt::LeftButton);
    // The same object is shown again rather than a new window made.
    QCOMPARE(FWindow->SheetWindow(), sheet);
    QVERIFY(sheet->isVisible());
}

void TfmSheetTest::followsLoadAndClosesWithMain()
{
    TfmSheet* sheet = Open(FSheet);
    QVERIFY(sheet);
    const QString other = FDir.filePath(QStringLiteral("other-2x2.bmp"));
    WriteSheet(other, 2, 2, false);
    // The open sheet window follows a new load without being reopened.
    FWindow->LoadFile(other);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Sheet - other-2x2.bmp"));
    QCOMPARE(sheet->View()->PictureSize(), QSize(16, 32));
    // With the cells still 8 wide, 16 / 8 gives 2 columns.
    QCOMPARE(sheet->View()->CellColumns(), 2);

    FWindow->close();
    // Closing the main window hides the sheet window too.
    QVERIFY(!sheet->isVisible());
}

void TfmSheetTest::zoom_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("magnification");

    // The 32 x 128 sheet in a view of about 400 x 300: fit gives 2x.
    QTest::newRow("fit") << "fit" << 2;
    // Each box row picks that entry of the zoom box; the word box itself performs nothing.
    QTest::newRow("box 1x") << "box 1x" << 1;
    QTest::newRow("box 32x") << "box 32x" << 32;
    // The fit row performs no step at all, since fit is where Open leaves the zoom; + then steps
    // one up from its 2x.
    QTest::newRow("+ from fit") << "+" << 3;
    QTest::newRow("- from fit") << "-" << 1;
    QTest::newRow("ctrl+wheel up") << "wheel up" << 3;
    QTest::newRow("ctrl+wheel down") << "wheel down" << 1;
    // 32x is the top: a further + leaves it there.
    QTest::newRow("+ stops at 32x") << "box 32x +" << 32;
    // The keys reach the zoom even while the findings list has the focus: two steps up from fit's
    // 2x give 4x.
    QTest::newRow("+ + with the findings list focused") << "list + +" << 4;
}

void TfmSheetTest::zoom()
{
    QFETCH(QString, action);
    QFETCH(int, magnification);

    TfmSheet* sheet = Open(FSheet);
    TSheetView* view = sheet->View();
    // Steps are the words of the action; words that match no branch, such as box, fit or wheel,
    // are passed over.
    for (const QString& step : action.split(' ')) {
        if (step == "box") {
            continue;
        } else if (step == "list") {
            sheet->show();
            QApplication::setActiveWindow(sheet);
            QVERIFY(QTest::qWaitForWindowActive(sheet));
            sheet->FindingsList()->setFocus();
            view = nullptr;
        } else if (step.endsWith('x')) {
            QComboBox* box = sheet->ZoomBox();
            const int index = box->findText(step);
            QVERIFY(index >= 0);
            // setCurrentIndex does not emit activated, so the signal is emitted by hand as a
            // user's choice would.
            box->setCurrentIndex(index);
            emit box->activated(index);
        } else if (step == "+" || step == "-") {
            QWidget* target = view ? static_cast<QWidget*>(view) : sheet->FindingsList();
            QTest::keyClick(target, step == "+" ? Qt::Key_Plus : Qt::Key_Minus);
        } else if (step == "up" || step == "down") {
            // Only reached through wheel up or wheel down; 120 is one notch, and the Control
            // modifier turns the wheel into zoom.
            const QPoint at = view->viewport()->rect().center();
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, step == "up" ? 120 : -120),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        }
    }
    // Fetched again because the list step may have set it to null.
    view = sheet->View();
    QCOMPARE(view->Magnification(), magnification);
    // The box shows Fit only while fit is in force; any step replaces it with the magnification,
    // e.g. 3x.
    QCOMPARE(sheet->ZoomBox()->currentText(),
        action == "fit" ? QStringLiteral("Fit") : QStringLiteral("%1x").arg(magnification));
    // Scrolling reaches exactly the far edge of the enlarged picture.
    QCOMPARE(view->verticalScrollBar()->maximum(), std::max(0, 128 * magnification - view->viewport()->height()));
    // A pixel is a square of the magnification on screen.
    QCOMPARE(view->ViewRectOf(QPoint(3, 5)).size(), QSize(magnification, magnification));
}

// A status line, the grid flag and the cell counts for each pair of typed sizes on the 32 x 128
// sheet.
void TfmSheetTest::gridFollowsTypedSizes_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("status");

    // 32 / 8 = 4 across, 128 / 16 = 8 down, 4 x 8 = 32 glyphs.
    QTest::newRow("8 x 16") << "8"
                            << "16" << true << 4 << 8 << "Cells of 8 x 16: 4 across, 8 down, 32 glyphs";
    // $20 reads as 32, as the status shows: 32 / 5 = 6 across with 2 pixels left over, 128 / 32 =
    // 4 down, 24 glyphs.
    QTest::newRow("typed 5 x $20") << "5"
                                   << "$20" << true << 6 << 4 << "Cells of 5 x 32: 6 across, 4 down, 24 glyphs";
    // A cell wider than the sheet still makes a grid, only one with no whole cell in it.
    QTest::newRow("wider than the sheet") << "33"
                                          << "16" << true << 0 << 0 << "Cells of 33 x 16: 0 across, 0 down, 0 glyphs";
    QTest::newRow("not a number") << "abc"
                                  << "16" << false << 0 << 0 << "No grid: 'abc' is not a valid integer value";
    // A trailing blank makes the whole text invalid rather than being trimmed.
    QTest::newRow("trailing blank") << "8"
                                    << "16 " << false << 0 << 0 << "No grid: '16 ' is not a valid integer value";
    // Zero is within the size range yet still gives no grid, with its own message.
    QTest::newRow("zero") << "0"
                          << "16" << false << 0 << 0 << "No grid: Division by zero";
    // Values above 65535 are refused by range, not by parsing.
    QTest::newRow("too large") << "8"
                               << "70000" << false << 0 << 0
                               << "No grid: '70000' is not a valid cell size: use 0 to 65535";
}

void TfmSheetTest::gridFollowsTypedSizes()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, grid);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, status);

    TfmSheet* sheet = Open(FSheet);
    QLineEdit* edX = Get<QLineEdit>("edHSz");
    QLineEdit* edY = Get<QLineEdit>("edVSz");
    // Cleared and typed key by key, so the grid passes through in-between values such as 1 before
    // 16; only the final state is checked.
    edX->clear();
    QTest::keyClicks(edX, x);
    edY->clear();
    QTest::keyClicks(edY, y);
    QCOMPARE(sheet->View()->HasGrid(), grid);
    QCOMPARE(int(sheet->View()->CellColumns()), columns);
    QCOMPARE(int(sheet->View()->CellRows()), rows);
    QCOMPARE(sheet->GridText(), status);
    // The checks follow the sizes too: none without a grid.
    sheet->FlushChecks();
    // A grid gives at least one finding and no grid gives none.
    QCOMPARE(sheet->FindingsList()->count() > 0, grid);
}

void TfmSheetTest::pointUnderMouse_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");

    // Glyph 0's only black pixel is at 0, 0, so 1, 2 is white.
    QTest::newRow("white pixel of glyph 0") << QPoint(1, 2) << "x 1, y 2: #FFFFFF (255, 255, 255); cell 0, 0; glyph 0";
    QTest::newRow("black pixel of glyph 9") << QPoint(9, 25) << "x 9, y 25: #000000 (0, 0, 0); cell 1, 1; glyph 9";
    QTest::newRow("white pixel beside it")
        << QPoint(10, 25) << "x 10, y 25: #FFFFFF (255, 255, 255); cell 1, 1; glyph 9";
    // Glyph 31 is cell 3, 7: x 24 + 31 % 8 = 31, y 112 + 31 % 16 = 127, the last pixel, which is
    // black.
    QTest::newRow("last pixel") << QPoint(31, 127) << "x 31, y 127: #000000 (0, 0, 0); cell 3, 7; glyph 31";
}

void TfmSheetTest::pointUnderMouse()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);

    TfmSheet* sheet = Open(FSheet);
    TSheetView* view = sheet->View();
    view->SetZoom(4);
    // Scrolls so the pixel is in the viewport before its centre is used as a mouse position.
    view->ShowPixel(pixel);
    const QPoint at = view->ViewRectOf(pixel).center();
    QPoint found;
    // The centre of the pixel's 4 x 4 square on screen must map back to that same pixel.
    QVERIFY(view->PixelAt(at, found));
    QCOMPARE(found, pixel);
    QTest::mouseMove(view->viewport(), at);
    // QTRY because the text may follow the mouse move only after events are processed.
    QTRY_COMPARE(sheet->PointText(), text);
}

void TfmSheetTest::clickSelectsGlyphLines_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("glyph");

    QTest::newRow("first cell") << QPoint(0, 0) << 0;
    // 3, 20 lies in cell column 0, row 1, which is glyph 0 x 8 + 1 = 1.
    QTest::newRow("cell 0, 1 is glyph 1") << QPoint(3, 20) << 1;
    // 12, 5 lies in cell column 1, row 0, which is glyph 1 x 8 + 0 = 8.
    QTest::newRow("cell 1, 0 is glyph 8") << QPoint(12, 5) << 8;
    QTest::newRow("last cell") << QPoint(31, 127) << 31;
}

void TfmSheetTest::clickSelectsGlyphLines()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, glyph);

    TfmSheet* sheet = Open(FSheet);
    Convert();
    TMemo* memo = Get<TMemo>("Memo1");
    // Five lines before the first glyph, then per glyph 16 rows and one empty line: 5 + 544 = 549.
    QCOMPARE(memo->LineCount(), 5 + 32 * 17);
    TSheetView* view = sheet->View();
    view->SetZoom(2);
    view->ShowPixel(pixel);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ViewRectOf(pixel).center());

    // Line 6 + k x 17 (from 1) starts the block; its 16 rows are selected.
    const int first = 5 + glyph * 17;
    QCOMPARE(TfmSheet::FirstLineOf(glyph, 16), first);
    // At the top of the view, or as near as the end of the text lets it.
    QCOMPARE(memo->TopLine(), std::min(first, memo->verticalScrollBar()->maximum()));
    // All 16 rows of the block must be visible, not only its first line.
    QVERIFY(memo->TopLine() + memo->VisibleLines() >= first + 16);
    // The caret ends on the last selected row.
    QCOMPARE(memo->CaretLine(), first + 15);
    QStringList rows;
    for (int y = 0; y < 16; ++y)
        rows << FWindow->Line(first + y);
    // The rows are joined by newlines with none after the last one.
    QCOMPARE(memo->SelectedText(), rows.join('\n'));
    // The black pixel of glyph k is its only 0: on block row k % 16 at column k % 8, e.g. glyph 9
    // on row 9 at column 1.
    QCOMPARE(FWindow->Line(first + glyph % 16).indexOf('0'), glyph % 8);
    // Eight cell rows per column, so glyph 9 is column 1, row 1.
    QCOMPARE(view->MarkedColumn(), glyph / 8);
    QCOMPARE(view->MarkedRow(), glyph % 8);
}

void TfmSheetTest::caretMarksCell_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    QTest::newRow("header: no cell") << 2 << -1 << -1;
    QTest::newRow("first row of glyph 0") << 5 << 0 << 0;
    // 5 + 16 is the empty line ending glyph 0's block; it still belongs to glyph 0.
    QTest::newRow("empty line after glyph 0") << 21 << 0 << 0;
    // 5 + 17 = 22 starts glyph 1, column 0, row 1.
    QTest::newRow("first row of glyph 1") << 22 << 0 << 1;
    QTest::newRow("last row of glyph 8") << 5 + 8 * 17 + 15 << 1 << 0;
    QTest::newRow("glyph 31") << 5 + 31 * 17 << 3 << 7;
}

void TfmSheetTest::caretMarksCell()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, row);

    TfmSheet* sheet = Open(FSheet);
    Convert();
    TMemo* memo = Get<TMemo>("Memo1");
    memo->setFocus();
    // From the top, one line at a time with the arrow key.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i)
        QTest::keyClick(memo, Qt::Key_Down);
    QCOMPARE(memo->CaretLine(), line);
    // Cast to int to match the data columns.
    QCOMPARE(int(sheet->View()->MarkedColumn()), column);
    QCOMPARE(int(sheet->View()->MarkedRow()), row);
}

void TfmSheetTest::findingJumpsToCell()
{
    TfmSheet* sheet = Open(FGreySheet);
    QListWidget* list = sheet->FindingsList();
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    // Three colours are white, black and the grey; glyphs 16 to 31 each copy glyph k - 16, and
    // glyph 29 still matches 13 because the grey counts as 1 like white.
    QCOMPARE(texts,
        QStringList({"The cells hold 3 colours, but a glyph has two: black is \"0\" and every other colour \"1\"",
            "1 pixel looks black but is not pure black and counts as \"1\" (a sign of smoothed edges or a JPEG round trip)",
            "16 glyphs are exact copies of an earlier one; the first: glyph 16 repeats glyph 0"}));
    TSheetView* view = sheet->View();
    // At 32x and scrolled to the origin the grey pixel, at y 82 x 32 = 2624, starts well out of
    // sight.
    view->SetZoom(32);
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    // Item 1 is the grey pixel finding.
    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    // Glyph 13 is cell 1, 5; the grey pixel at 14, 82 comes into sight.
    QCOMPARE(view->MarkedColumn(), 1);
    QCOMPARE(view->MarkedRow(), 5);
    QVERIFY(view->viewport()->rect().contains(view->ViewRectOf(QPoint(14, 82))));
    // The text shows the grey pixel itself, so the mouse point follows the jump as well.
    QCOMPARE(sheet->PointText(), QStringLiteral("x 14, y 82: #141414 (20, 20, 20); cell 1, 5; glyph 13"));
}

void TfmSheetTest::guessFillsSizes()
{
    // Black pixels on white march down each glyph: the only ink, period 8 x 16.
    TfmSheet* sheet = Open(QStringLiteral(GLYPHCUT_TEST_DATA "/sample-sheet-8x16.bmp"));
    QLineEdit* edX = Get<QLineEdit>("edHSz");
    QLineEdit* edY = Get<QLineEdit>("edVSz");
    // setText changes the text in one step, unlike the key-by-key typing above.
    edX->setText(QStringLiteral("5"));
    edY->setText(QStringLiteral("7"));
    // 128 / 5 = 25 across under the wrong sizes, before the guess.
    QCOMPARE(sheet->View()->CellColumns(), 25);
    QTest::mouseClick(sheet->GuessButton(), Qt::LeftButton);
    QCOMPARE(edX->text(), QStringLiteral("8"));
    QCOMPARE(edY->text(), QStringLiteral("16"));
    // 128 / 8 = 16 across once the guess is in place.
    QCOMPARE(sheet->View()->CellColumns(), 16);
    QVERIFY2(
        sheet->GridText().startsWith(QStringLiteral("Guess: 8 x 16; Cells of 8 x 16")), qPrintable(sheet->GridText()));
    // Typing a size afterwards: the grid alone again.
    edY->setText(QStringLiteral("32"));
    // The Guess part is gone; 16 across and 4 down give 64 glyphs.
    QCOMPARE(sheet->GridText(), QStringLiteral("Cells of 8 x 32: 16 across, 4 down, 64 glyphs"));

    // A blank picture gives no guess and leaves the sizes alone.
    const QString blank = FDir.filePath(QStringLiteral("blank.bmp"));
    TBitmap white;
    white.SetSize(64, 64);
    white.SaveToFile(blank.toStdString());
    // Loaded into the same main window, so the open sheet window shows the new picture.
    FWindow->LoadFile(blank);
    QTest::mouseClick(sheet->GuessButton(), Qt::LeftButton);
    // Without a guess the sizes typed before are kept.
    QCOMPARE(edX->text(), QStringLiteral("8"));
    QCOMPARE(edY->text(), QStringLiteral("32"));
    QVERIFY2(sheet->GridText().startsWith(QStringLiteral("No guess: the picture has no ink")),
        qPrintable(sheet->GridText()));
}

void TfmSheetTest::duringRun()
{
    TfmSheet* sheet = Open(FSheet);
    TSheetView* view = sheet->View();
    QLineEdit* edX = Get<QLineEdit>("edHSz");
    using TCell = std::pair<std::int64_t, std::int64_t>;
    QList<TCell> marks;
    // Starts at -1, -1 so a click that never happened cannot pass as the 0, 0 cell.
    TCell clicked{-1, -1};
    bool guessed = false;
    // The test needs at least 200 Dispatching signals during the run; guessed below checks that
    // they came.
    FWindow->SetDispatchInterval(std::chrono::nanoseconds(0));
    // The lambda captures locals by reference and runs during the click below, which returns only
    // when the run is over.
    const QMetaObject::Connection dispatching = QObject::connect(FWindow.get(), &TfmMain::Dispatching, [&] {
        marks.append({view->MarkedColumn(), view->MarkedRow()});
        // Acts once, on the 200th signal, while the conversion is still going.
        if (!guessed && marks.size() == 200) {
            // The window stays usable; Guess leaves the sizes of the run alone.
            guessed = true;
            view->SetZoom(8);
            QTest::mouseClick(sheet->GuessButton(), Qt::LeftButton);
            view->horizontalScrollBar()->setValue(0);
            view->verticalScrollBar()->setValue(0);
            QTest::mouseClick(
                view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ViewRectOf(QPoint(1, 1)).center());
            clicked = {view->MarkedColumn(), view->MarkedRow()};
        }
    });
    edX->setText(QStringLiteral("8"));
    Get<QPushButton>("btConv")->click();
    // Disconnected at once because the lambda refers to locals of this function.
    QObject::disconnect(dispatching);
    QVERIFY(guessed);
    QCOMPARE(edX->text(), QStringLiteral("8"));
    // After the run the grid line still starts with the running notice rather than a grid or
    // guess.
    QVERIFY2(sheet->GridText().startsWith(QStringLiteral("A conversion is running")), qPrintable(sheet->GridText()));
    // The marked cell followed the rows being read, in glyph order.
    QVERIFY(marks.contains({0, 0}));
    QVERIFY(marks.contains({0, 7}));
    QVERIFY(marks.contains({3, 7}));
    int decreases = 0;
    // Column x 8 + row is the glyph number, so (0, 7) then (1, 0) is 7 then 8; no step may go
    // back.
    for (int i = 1; i < marks.size(); ++i)
        if (marks[i].first * 8 + marks[i].second < marks[i - 1].first * 8 + marks[i - 1].second)
            ++decreases;
    QCOMPARE(decreases, 0);
    // A click marks its cell; the next rows take the mark on.
    QCOMPARE(clicked, TCell(0, 0));
    // The run's text is whole.
    QCOMPARE(FWindow->LineCount(), 5 + 32 * 17);
    QCOMPARE(FWindow->Line(3), QStringLiteral("32"));
}

QTEST_MAIN(TfmSheetTest)
#include "tst_fmsheet.moc"

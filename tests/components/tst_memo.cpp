// The read-only line view: lines as the text holds them, replacing one,
// text that outgrows a piece, the caret and the view after each change,
// long lines wrapped for display (never split as lines), selecting and
// copying, and the repaints that changes ask for.
#include "Memo.h"

#include "TPaintCounter.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <string>

class TMemoTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmpty();
    void appendLines_data();
    void appendLines();
    void setLine_data();
    void setLine();
    void manyPieces();
    void caretFollowsAppends();
    void setLineBringsLineIntoSight();
    void selectAndCopy();
    void keys();
    void clear();
    void selectLines_data();
    void selectLines();
    void wrapsLongLines_data();
    void wrapsLongLines();
    void wrappedRowsArePainted();
    void endInSightWithWrappedLines();
    void upAndDownGoByDisplayRows();
    void clickOnWrappedRow();
    void resizeRewraps();
    void changesRequestRepaints_data();
    void changesRequestRepaints();
};

namespace {

// Reads each line through Line(i), so it also checks that the line index maps correctly across all
// the pieces.
QStringList AllLines(const TMemo& memo)
{
    QStringList lines;
    for (int i = 0; i < memo.LineCount(); ++i)
        lines.append(memo.Line(i));
    return lines;
}

// The text as its file holds it, from the pieces the view keeps.
std::string AllPieces(const TMemo& memo)
{
    // The pieces are joined in order. appendLines shows that each stored line ends in \r\n,
    // whatever ending the input used.
    std::string text;
    for (std::size_t i = 0; i < memo.Text().PieceCount(); ++i)
        text.append(memo.Text().Piece(i));
    return text;
}

// Rows of ink in a picture of the view: for each band of the line height
// from the top margin, whether any pixel differs from the background.
QList<bool> InkedRows(TMemo& memo, int rows)
{
    // Only the viewport is grabbed, without the frame or scroll bars, so y 0 is the top of the
    // text area.
    const QImage shot = memo.viewport()->grab().toImage();
    // The Base colour of the palette is taken as the paper. Any other pixel counts as ink.
    const QColor paper = memo.palette().color(QPalette::Base);
    const int height = memo.fontMetrics().lineSpacing();
    QList<bool> inked;
    for (int row = 0; row < rows; ++row) {
        bool ink = false;
        // Bands start 2 pixels down, the top margin that the click tests also use. A band below
        // the grabbed image stays false.
        for (int y = 2 + row * height; y < 2 + (row + 1) * height && y < shot.height() && !ink; ++y)
            for (int x = 0; x < shot.width() && !ink; ++x)
                ink = shot.pixelColor(x, y) != paper;
        inked.append(ink);
    }
    return inked;
}

// Display rows from the view's top to the end of the text (the empty line
// after the last line end included).
int RowsFromTopToEnd(const TMemo& memo)
{
    // One row is added for the empty line after the last line end. Subtracting TopRow drops the
    // rows of TopLine that lie above the view's top.
    int rows = 1 - memo.TopRow();
    for (int line = memo.TopLine(); line < memo.LineCount(); ++line)
        rows += int(memo.RowStarts(line).size());
    return rows;
}

std::string Repeat(const std::string& text, int times)
{
    // A count of zero or less gives an empty string.
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

} // namespace

void TMemoTest::startsEmpty()
{
    TMemo memo;
    QCOMPARE(memo.LineCount(), 0);
    // Asking for a line that does not exist gives an empty string.
    QCOMPARE(memo.Line(0), QString());
    QCOMPARE(memo.Text().PieceCount(), std::size_t(0));
}

void TMemoTest::appendLines_data()
{
    QTest::addColumn<QStringList>("batches");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << QStringList{"abc\n"} << QStringList{"abc"};
    // Three line ends give three empty lines, not four, and a final text without an end, as in the
    // next row, still becomes a line.
    QTest::newRow("empty lines") << QStringList{"\n\n\n"} << QStringList{"", "", ""};
    QTest::newRow("missing last end") << QStringList{"a\nb"} << QStringList{"a", "b"};
    QTest::newRow("two batches") << QStringList{"a\nb\n", "c\n"} << QStringList{"a", "b", "c"};
    QTest::newRow("not ASCII") << QStringList{"# Converted from /tmp/\xc3\xa4.bmp\n"}
                               << QStringList{QStringLiteral("# Converted from /tmp/\u00e4.bmp")};
}

void TMemoTest::appendLines()
{
    QFETCH(QStringList, batches);
    QFETCH(QStringList, lines);
    TMemo memo;
    for (const QString& batch : batches)
        memo.AppendLines(batch.toStdString());
    QCOMPARE(AllLines(memo), lines);
    // The stored text is every line followed by \r\n, including a last line that arrived without
    // any line end.
    QCOMPARE(QString::fromStdString(AllPieces(memo)), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TMemoTest::setLine_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Text longer, shorter and of the same length as the old line must each leave the neighbouring
    // lines intact.
    QTest::newRow("longer") << 1 << "65536" << QStringList{"a", "65536", "c"};
    QTest::newRow("shorter") << 0 << "" << QStringList{"", "bb", "c"};
    QTest::newRow("same length") << 2 << "z" << QStringList{"a", "bb", "z"};
    QTest::newRow("past the end") << 4 << "e" << QStringList{"a", "bb", "c", "", "e"};
}

void TMemoTest::setLine()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TMemo memo;
    // The starting lines are a, bb and c.
    memo.AppendLines("a\nbb\nc\n");
    memo.SetLine(index, text.toStdString());
    QCOMPARE(AllLines(memo), lines);
    QCOMPARE(QString::fromStdString(AllPieces(memo)), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TMemoTest::manyPieces()
{
    // Three megabytes in batches: lines never straddle two pieces.
    TMemo memo;
    memo.AppendLines("header\n\n");
    std::string batch;
    // Each batch line is its number followed by 0101010101, and twelve batches amount to a few
    // megabytes.
    for (int i = 0; i < 20000; ++i)
        batch += std::to_string(i) + "0101010101\n";
    for (int round = 0; round < 12; ++round)
        memo.AppendLines(batch);
    // The text has grown past two pieces, which is what the lookups below are checking.
    QVERIFY(memo.Text().PieceCount() > 2);
    // The two header lines, header and the empty line, come first.
    QCOMPARE(memo.LineCount(), 2 + 12 * 20000);
    QCOMPARE(memo.Line(2 + 5 * 20000 + 1234), QStringLiteral("12340101010101"));
    memo.SetLine(1, "240000");
    QCOMPARE(memo.Line(1), QStringLiteral("240000"));
    QCOMPARE(memo.Line(2), QStringLiteral("00101010101"));
    // The last line belongs to number 19999.
    QCOMPARE(memo.Line(memo.LineCount() - 1), QStringLiteral("199990101010101"));
    const std::string all = AllPieces(memo);
    // Every line contributes exactly one \n through its \r\n. The count shows that no line is lost
    // or doubled where pieces meet.
    QCOMPARE(std::count(all.begin(), all.end(), '\n'), std::ptrdiff_t(memo.LineCount()));
}

void TMemoTest::caretFollowsAppends()
{
    TMemo memo;
    memo.resize(200, 100);
    memo.show();
    for (int i = 0; i < 100; ++i)
        memo.AppendLines("0101\n");
    QCOMPARE(memo.CaretLine(), 100);
    QVERIFY(memo.TopLine() + memo.VisibleLines() > 100);
    QVERIFY(memo.TopLine() > 0);
}

void TMemoTest::setLineBringsLineIntoSight()
{
    TMemo memo;
    memo.resize(200, 100);
    memo.show();
    std::string text;
    // Five hundred lines leave the caret and the view at the end of the text.
    for (int i = 0; i < 500; ++i)
        text += "0101\n";
    memo.AppendLines(text);
    memo.SetLine(3, "128");
    memo.SetLine(0, "first");
    QCOMPARE(memo.CaretLine(), 0);
    QCOMPARE(memo.CaretColumn(), 5);
    QCOMPARE(memo.TopLine(), 0);
}

void TMemoTest::selectAndCopy()
{
    TMemo memo;
    memo.AppendLines("one\ntwo\nthree\n");
    memo.SelectAll();
    // SelectedText and the clipboard use \n, not the \r\n that the pieces store. SelectAll
    // includes the final line end.
    QCOMPARE(memo.SelectedText(), QStringLiteral("one\ntwo\nthree\n"));
    memo.CopySelection();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\ntwo\nthree\n"));

    // From the middle of line 1 to the middle of line 3, by the keys.
    memo.SetLine(0, "one");
    QTest::keyClick(&memo, Qt::Key_Left);
    QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(memo.SelectedText(), QStringLiteral("e\ntwo\nth"));
}

void TMemoTest::keys()
{
    TMemo memo;
    memo.resize(200, 100);
    memo.AppendLines("abc\nde\n");
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(memo.CaretLine(), 0);
    QTest::keyClick(&memo, Qt::Key_End);
    QCOMPARE(memo.CaretColumn(), 3);
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(memo.CaretLine(), 1);
    QCOMPARE(memo.CaretColumn(), 2);
    QTest::keyClick(&memo, Qt::Key_Right);
    QCOMPARE(memo.CaretLine(), 2);
    QCOMPARE(memo.CaretColumn(), 0);
    QVERIFY(!memo.HasSelection());
}

void TMemoTest::clear()
{
    TMemo memo;
    memo.AppendLines("a\nb\n");
    // Clear resets lines, pieces and caret, and appending afterwards starts from an empty text.
    memo.Clear();
    QCOMPARE(memo.LineCount(), 0);
    QCOMPARE(memo.Text().PieceCount(), std::size_t(0));
    QCOMPARE(memo.CaretLine(), 0);
    memo.AppendLines("c\n");
    QCOMPARE(AllLines(memo), QStringList{"c"});
}

void TMemoTest::selectLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caretLine");

    // The selection is the whole lines, without the last one's line end, and the caret ends on the
    // block's last line.
    QTest::newRow("a block in the middle, first line at the top")
        << 500 << 100 << 3 << "line 100\nline 101\nline 102" << 102;
    QTest::newRow("one line") << 500 << 7 << 1 << "line 7" << 7;
    // A block that runs past the text is cut at the last line, 499.
    QTest::newRow("past the end: up to the last line") << 500 << 498 << 5 << "line 498\nline 499" << 499;
    // On an empty text nothing is selected and the caret stays at 0.
    QTest::newRow("no text") << 0 << 5 << 3 << "" << 0;
}

void TMemoTest::selectLines()
{
    QFETCH(int, lines);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, selected);
    QFETCH(int, caretLine);

    TMemo memo;
    memo.resize(200, 100);
    memo.show();
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "line " + std::to_string(i) + "\n";
    memo.AppendLines(text);
    // Connected after the text is appended, so only moves made by SelectLines are counted.
    QSignalSpy moved(&memo, &TMemo::CaretMoved);
    memo.SelectLines(first, count);
    QCOMPARE(memo.SelectedText(), selected);
    QCOMPARE(memo.CaretLine(), caretLine);
    QVERIFY(moved.count() >= 1);
    if (lines > 0) {
        // The block's first line in sight: at the top unless the end of the text stops it.
        QVERIFY(memo.TopLine() <= first);
        QVERIFY(first < memo.TopLine() + memo.VisibleLines());
        // The block's first line is required at the very top only when enough lines follow it to
        // fill the view.
        if (first + memo.VisibleLines() <= lines)
            QCOMPARE(memo.TopLine(), first);
    }
}

void TMemoTest::wrapsLongLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("hasBlanks");
    // A long line with blanks must break after a blank. The one-word and non-ASCII rows have none
    // and are filled as far as the width allows.
    QTest::newRow("path after blanks") << QStringLiteral(
        "# Converted from /home/someone/fonts/and/a/long/folder/name/"
        "that/goes/on/and/on/unicode-plane-16x16.bmp")
                                       << true;
    QTest::newRow("words") << QString::fromStdString(Repeat("0101 1100 ", 30)) << true;
    QTest::newRow("one word") << QString::fromStdString(Repeat("0110", 80)) << false;
    // A two-byte and a three-byte UTF-8 character repeated 60 times, with no blanks.
    QTest::newRow("not ASCII") << QString::fromUtf8(Repeat("\xc3\xa4\xe2\x82\xac", 60)) << false;
}

void TMemoTest::wrapsLongLines()
{
    // The header with a long line 3: it takes several display rows, while
    // lines 4 and 5 stay the text's own lines.
    QFETCH(QString, line);
    QFETCH(bool, hasBlanks);
    TMemo memo;
    memo.resize(160, 200);
    memo.show();
    const std::string text = "# one\n# two\n" + line.toStdString() + "\n65536\n16\n";
    memo.AppendLines(text);
    QCOMPARE(memo.LineCount(), 5);
    QCOMPARE(memo.Line(2), line);
    QCOMPARE(memo.Line(3), QStringLiteral("65536"));
    QCOMPARE(memo.Line(4), QStringLiteral("16"));
    // Long lines wrap instead of scrolling sideways, so the horizontal scroll bar stays hidden at
    // 0.
    QCOMPARE(memo.horizontalScrollBar()->isVisible(), false);
    QCOMPARE(memo.horizontalScrollBar()->maximum(), 0);

    // RowStarts holds the character offset at which each display row of a line begins, and the
    // first row always starts at 0.
    const std::vector<int> starts = memo.RowStarts(2);
    QVERIFY(starts.size() > 2);
    QCOMPARE(starts.front(), 0);
    const QFontMetrics metrics = memo.fontMetrics();
    for (std::size_t row = 0; row < starts.size(); ++row) {
        // A row ends where the next one starts, or at the end of the line for the last row, and no
        // row may be empty.
        const int end = row + 1 < starts.size() ? starts[row + 1] : int(line.size());
        QVERIFY(end > starts[row]);
        QString part = line.mid(starts[row], end - starts[row]);
        const bool lastRow = row + 1 == starts.size();
        // A row that breaks breaks after a blank when the line has them.
        if (hasBlanks && !lastRow && part.contains(u' '))
            QVERIFY2(part.endsWith(u' '), qPrintable(part));
        // Trailing blanks are left out of the width check, so a row's closing blank may lie past
        // the right edge.
        while (part.endsWith(u' '))
            part.chop(1);
        QVERIFY2(metrics.horizontalAdvance(part) <= memo.viewport()->width(), qPrintable(part));
        // Nothing more of the next row would have fitted on this one.
        if (!lastRow && !hasBlanks)
            QVERIFY2(metrics.horizontalAdvance(part + line.at(end)) > memo.viewport()->width() - 4, qPrintable(part));
    }
    // Short lines stay one display row each.
    for (int other : {0, 1, 3, 4})
        QCOMPARE(memo.RowStarts(other), std::vector<int>{0});
}

void TMemoTest::wrappedRowsArePainted()
{
    TMemo memo;
    memo.resize(160, 300);
    memo.show();
    memo.AppendLines(Repeat("0110", 40) + "\n\n1\n");
    const int rows = int(memo.RowStarts(0).size());
    QVERIFY(rows >= 3);
    const QList<bool> inked = InkedRows(memo, rows + 3);
    for (int row = 0; row < rows; ++row)
        QVERIFY2(inked[row], qPrintable(QStringLiteral("display row %1").arg(row)));
    // The empty line shows no ink, 1 shows ink, and the row after the last line end shows none.
    QVERIFY(!inked[rows]);
    QVERIFY(inked[rows + 1]);
    QVERIFY(!inked[rows + 2]);
}

void TMemoTest::endInSightWithWrappedLines()
{
    // Appending follows the end also when the lines in sight wrap: the last
    // display row of the view is the line after the last line end.
    TMemo memo;
    // Sixty lines of 40 to 52 characters in a 140-pixel-wide view, so the lines in sight wrap.
    memo.resize(140, 150);
    memo.show();
    for (int i = 0; i < 60; ++i)
        memo.AppendLines(Repeat("01", 20 + i % 7) + "\n");
    QCOMPARE(memo.CaretLine(), 60);
    QVERIFY(memo.TopLine() > 0);
    QVERIFY(memo.RowStarts(59).size() > 1);
    // VisibleLines counts display rows, and the rows from the top to the end fill the view
    // exactly.
    QCOMPARE(RowsFromTopToEnd(memo), memo.VisibleLines());
    // The scroll bar's end is that same place.
    memo.verticalScrollBar()->setValue(0);
    QCOMPARE(memo.TopLine(), 0);
    // Scrolling to the scroll bar's maximum gives that same end position again.
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    QCOMPARE(RowsFromTopToEnd(memo), memo.VisibleLines());
}

void TMemoTest::upAndDownGoByDisplayRows()
{
    TMemo memo;
    memo.resize(160, 300);
    memo.show();
    // Three lines: ab, a long line wrapped into several rows, and cd.
    memo.AppendLines("ab\n" + Repeat("0110", 40) + "\ncd\n");
    const std::vector<int> starts = memo.RowStarts(1);
    QVERIFY(starts.size() >= 3);
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Right);
    // Down moves by display rows and keeps the column within the row: column 1 on the first row,
    // then starts[1]+1 on the second.
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(memo.CaretLine(), 1);
    QCOMPARE(memo.CaretColumn(), 1);
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(memo.CaretLine(), 1);
    QCOMPARE(memo.CaretColumn(), starts[1] + 1);
    for (std::size_t row = 2; row < starts.size(); ++row)
        QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(memo.CaretLine(), 1);
    QCOMPARE(memo.CaretColumn(), starts.back() + 1);
    // Down from the last row reaches cd at column 1.
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(memo.CaretLine(), 2);
    QCOMPARE(memo.CaretColumn(), 1);
    // Shift+Up selects back to the last row, so the selection is the rest of the long line from
    // that column, a line end, and c.
    QTest::keyClick(&memo, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(memo.CaretLine(), 1);
    QCOMPARE(memo.CaretColumn(), starts.back() + 1);
    QCOMPARE(memo.SelectedText(), memo.Line(1).mid(starts.back() + 1) + u'\n' + u'c');
}

void TMemoTest::clickOnWrappedRow()
{
    TMemo memo;
    memo.resize(160, 300);
    memo.show();
    memo.AppendLines(Repeat("0110", 40) + "\nx\n");
    const std::vector<int> starts = memo.RowStarts(0);
    // A click at x 1 and y = 2 + lineHeight + lineHeight/2, the middle of the second display row,
    // puts the caret at that row's start, starts[1].
    const int lineHeight = memo.fontMetrics().lineSpacing();
    // At the left edge of the second display row: the start of that row.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(1, 2 + lineHeight + lineHeight / 2));
    QCOMPARE(memo.CaretLine(), 0);
    QCOMPARE(memo.CaretColumn(), starts[1]);
    // Below the wrapped line's rows: the next text line.
    QTest::mouseClick(
        memo.viewport(), Qt::LeftButton, {}, QPoint(1, 2 + int(starts.size()) * lineHeight + lineHeight / 2));
    QCOMPARE(memo.CaretLine(), 1);
    QCOMPARE(memo.CaretColumn(), 0);
}

void TMemoTest::resizeRewraps()
{
    TMemo memo;
    memo.resize(160, 300);
    memo.show();
    const std::string line = Repeat("0110", 30);
    memo.AppendLines(line + "\n");
    // 120 characters take several rows at 160 pixels, more rows at 80, and a single row at 2000.
    const std::size_t narrow = memo.RowStarts(0).size();
    QVERIFY(narrow > 1);
    memo.resize(80, 300);
    QVERIFY(memo.RowStarts(0).size() > narrow);
    memo.resize(2000, 300);
    QCOMPARE(memo.RowStarts(0), std::vector<int>{0});
    // At full width only the line's row has ink. The next row, the empty line after the last end,
    // has none.
    QCOMPARE(InkedRows(memo, 2), (QList<bool>{true, false}));
}

void TMemoTest::changesRequestRepaints_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("append") << 0;
    QTest::newRow("set a line") << 1;
    QTest::newRow("clear") << 2;
    QTest::newRow("caret key") << 3;
    QTest::newRow("scroll bar") << 4;
}

void TMemoTest::changesRequestRepaints()
{
    QFETCH(int, change);
    TMemo memo;
    memo.resize(200, 100);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    // Two hundred lines, with the events from appending processed before the counter starts.
    memo.AppendLines(Repeat("0101\n", 200));
    QCoreApplication::processEvents();
    // The viewport is what the view paints on, so paints are counted there.
    TPaintCounter counter(memo.viewport());
    counter.Settle();
    QCoreApplication::processEvents();
    // Nothing paints while nothing changes. Each change below must lead to at least one paint.
    QCOMPARE(counter.Paints, 0);
    switch (change) {
    case 0:
        memo.AppendLines("1\n");
        break;
    case 1:
        memo.SetLine(199, "65536");
        break;
    case 2:
        memo.Clear();
        break;
    case 3:
        QTest::keyClick(&memo, Qt::Key_Up);
        break;
    case 4:
        memo.verticalScrollBar()->setValue(3);
        break;
    }
    // The paint arrives through the event loop, so the check retries until it is counted.
    QTRY_VERIFY(counter.Paints > 0);
}

QTEST_MAIN(TMemoTest)
#include "tst_memo.moc"

// The read-only line view: lines as the text holds them, replacing one,
// text that outgrows a piece, the caret and the view after each change,
// selecting and copying.
#include "Memo.h"

#include <QApplication>
#include <QClipboard>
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
};

namespace {

QStringList AllLines(const TMemo& memo)
{
    QStringList lines;
    for (int i = 0; i < memo.LineCount(); ++i)
        lines.append(memo.Line(i));
    return lines;
}

std::string AllPieces(const TMemo& memo)
{
    std::string text;
    for (int i = 0; i < memo.PieceCount(); ++i)
        text.append(memo.Piece(i));
    return text;
}

} // namespace

void TMemoTest::startsEmpty()
{
    TMemo memo;
    QCOMPARE(memo.LineCount(), 0);
    QCOMPARE(memo.Line(0), QString());
    QCOMPARE(memo.PieceCount(), 0);
}

void TMemoTest::appendLines_data()
{
    QTest::addColumn<QStringList>("batches");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << QStringList{"abc\n"} << QStringList{"abc"};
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
    QCOMPARE(QString::fromStdString(AllPieces(memo)), lines.join(u'\n') + u'\n');
}

void TMemoTest::setLine_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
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
    memo.AppendLines("a\nbb\nc\n");
    memo.SetLine(index, text.toStdString());
    QCOMPARE(AllLines(memo), lines);
    QCOMPARE(QString::fromStdString(AllPieces(memo)), lines.join(u'\n') + u'\n');
}

void TMemoTest::manyPieces()
{
    // Three megabytes in batches: lines never straddle two pieces.
    TMemo memo;
    memo.AppendLines("header\n\n");
    std::string batch;
    for (int i = 0; i < 20000; ++i)
        batch += std::to_string(i) + "0101010101\n";
    for (int round = 0; round < 12; ++round)
        memo.AppendLines(batch);
    QVERIFY(memo.PieceCount() > 2);
    QCOMPARE(memo.LineCount(), 2 + 12 * 20000);
    QCOMPARE(memo.Line(2 + 5 * 20000 + 1234), QStringLiteral("12340101010101"));
    memo.SetLine(1, "240000");
    QCOMPARE(memo.Line(1), QStringLiteral("240000"));
    QCOMPARE(memo.Line(2), QStringLiteral("00101010101"));
    QCOMPARE(memo.Line(memo.LineCount() - 1), QStringLiteral("199990101010101"));
    const std::string all = AllPieces(memo);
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
    memo.Clear();
    QCOMPARE(memo.LineCount(), 0);
    QCOMPARE(memo.PieceCount(), 0);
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

    QTest::newRow("a block in the middle, first line at the top") << 500 << 100 << 3 << "line 100\nline 101\nline 102" << 102;
    QTest::newRow("one line") << 500 << 7 << 1 << "line 7" << 7;
    QTest::newRow("past the end: up to the last line") << 500 << 498 << 5 << "line 498\nline 499" << 499;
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
    QSignalSpy moved(&memo, &TMemo::CaretMoved);
    memo.SelectLines(first, count);
    QCOMPARE(memo.SelectedText(), selected);
    QCOMPARE(memo.CaretLine(), caretLine);
    QVERIFY(moved.count() >= 1);
    if (lines > 0) {
        // The block's first line in sight: at the top unless the end of the text stops it.
        QVERIFY(memo.TopLine() <= first);
        QVERIFY(first < memo.TopLine() + memo.VisibleLines());
        if (first + memo.VisibleLines() <= lines)
            QCOMPARE(memo.TopLine(), first);
    }
}

QTEST_MAIN(TMemoTest)
#include "tst_memo.moc"

// The in-memory font data text: lines in, lines and file bytes out.

#include "TFontLines.h"
#include "TextLists.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

// A long run of short rows, like a big sheet's text.
std::string Rows(std::size_t count, std::size_t width)
{
    // Builds `count` rows of `width` '0'/'1' characters, each ended by '\n', so the text is count
    // × (width + 1) bytes. Row 0 with width 4 gives "1010".
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < width; ++j)
            text += ((i * 7 + j * 3) % 5) < 2 ? '1' : '0';
        text += '\n';
    }
    return text;
}

} // namespace

class TFontLinesTest : public QObject {
    Q_OBJECT

private slots:
    void appendAndSet_data();
    void appendAndSet();
    void bigTextInPieces_data();
    void bigTextInPieces();
    void clearStartsAfresh();
};

void TFontLinesTest::appendAndSet_data()
{
    QTest::addColumn<QStringList>("pieces");
    // "index=text" replacements done after the appends.
    QTest::addColumn<QStringList>("replacements");
    QTest::addColumn<QStringList>("expected");

    // Five header lines: a trailing '\n' ends a line and does not open another one, so
    // "h1\nh2\nh3\n\n\n" gives h1, h2, h3 and two empty lines.
    const QStringList header = {"h1", "h2", "h3", "", ""};
    QTest::newRow("header in one piece, rows one by one")
        << QStringList({"h1\nh2\nh3\n\n\n", "0101\n", "1111\n", "\n"}) << QStringList()
        << (header + QStringList({"0101", "1111", ""}));
    QTest::newRow("header and rows in one piece")
        << QStringList({"h1\nh2\nh3\n\n\n0101\n1111\n\n"}) << QStringList()
        << (header + QStringList({"0101", "1111", ""}));
    // Splitting the same text at different points must give the same lines.
    QTest::newRow("header line by line") << QStringList({"h1\n", "h2\n", "h3\n", "\n", "\n", "01\n"})
                                         << QStringList() << (header + QStringList({"01"}));
    QTest::newRow("count and height set at the end")
        << QStringList({"h1\nh2\nh3\n\n\n", "01\n11\n\n"}) << QStringList({"3=1", "4=2", "0=h1"})
        << QStringList({"h1", "h2", "h3", "1", "2", "01", "11", ""});
    // An unterminated final piece still becomes a line of its own.
    QTest::newRow("a last line without its end") << QStringList({"h1\nh2\nh3\n\n\n", "01\n11"}) << QStringList()
                                                 << (header + QStringList({"01", "11"}));
    // "5=" empties a line and "6=longer line" grows one; both must survive encoding.
    QTest::newRow("a body line replaced") << QStringList({"h1\nh2\nh3\n\n\n", "aa\nbb\ncc\n"})
                                          << QStringList({"6=longer line", "5="})
                                          << (header + QStringList({"", "longer line", "cc"}));
    // An index past the end is ignored here, where TFontDataStream throws.
    QTest::newRow("an index past the end changes nothing")
        << QStringList({"h1\nh2\nh3\n\n\n", "aa\n"}) << QStringList({"6=x", "100=y"})
        << (header + QStringList({"aa"}));
    QTest::newRow("short header") << QStringList({"h1\nh2\n"}) << QStringList({"1=x", "4=y"})
                                  << QStringList({"h1", "x"});
    // Only '\n' splits lines; a '\r' stays inside the line, even when it is the whole line.
    QTest::newRow("carriage returns inside lines stay")
        << QStringList({"h1\nh2\nh3\n\n\n", "a\rb\n\r\n"}) << QStringList()
        << (header + QStringList({"a\rb", "\r"}));
    QTest::newRow("nothing") << QStringList() << QStringList() << QStringList();
}

void TFontLinesTest::appendAndSet()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, replacements);
    QFETCH(QStringList, expected);

    TFontLines lines;
    for (const auto& piece : pieces)
        lines.AppendLines(piece.toStdString());
    for (const auto& replacement : replacements) {
        // The text is split at its first '=', so a replacement text may itself contain '='.
        const auto at = replacement.indexOf('=');
        lines.SetLine(std::size_t(replacement.left(at).toInt()), replacement.mid(at + 1).toStdString());
    }

    QCOMPARE(ToList(lines.Lines()), expected);
    QCOMPARE(lines.Count(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(QString::fromStdString(lines.Line(std::size_t(i))), expected[i]);
    // Reading one past the last line gives an empty string.
    QCOMPARE(QString::fromStdString(lines.Line(std::size_t(expected.size()))), QString());

    // Encode, EncodedSize and the piecewise EncodeTo must all agree with CrLf of the expected
    // lines.
    const QByteArray bytes = CrLf(expected);
    QCOMPARE(QByteArray::fromStdString(lines.Encode()), bytes);
    QCOMPARE(lines.EncodedSize(), std::size_t(bytes.size()));
    QByteArray pieced;
    lines.EncodeTo([&pieced](std::string_view piece) { pieced.append(piece.data(), qsizetype(piece.size())); });
    QCOMPARE(pieced, bytes);
}

void TFontLinesTest::bigTextInPieces_data()
{
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("width");

    // Pieces of every size from a single row to more than a block, rows of
    // every length around the eight bytes copied at a time.
    QTest::newRow("rows one by one, 16 wide") << 17 << 16;
    QTest::newRow("odd pieces, 7 wide") << 4099 << 7;
    QTest::newRow("256 KiB pieces, 8 wide") << (256 << 10) << 8;
    QTest::newRow("1 MiB pieces, 16 wide") << (1 << 20) << 16;
    QTest::newRow("3 MiB pieces, 1 wide") << (3 << 20) << 1;
    QTest::newRow("one piece, 33 wide") << (64 << 20) << 33;
}

void TFontLinesTest::bigTextInPieces()
{
    QFETCH(int, pieceBytes);
    QFETCH(int, width);

    // The row count keeps the body near 9 MiB whatever the width: with width 8, 9437184 / 9 =
    // 1048576 rows.
    const std::size_t rows = (std::size_t(9) << 20) / std::size_t(width + 1);
    const std::string body = Rows(rows, std::size_t(width));
    TFontLines lines;
    lines.AppendLines("h1\nh2\nh3\n\n\n");
    // Whole lines per piece, as the conversion hands them over.
    std::size_t at = 0;
    while (at < body.size()) {
        // A piece takes up to pieceBytes and then backs off to just after the last '\n' inside it.
        std::size_t end = std::min(body.size(), at + std::size_t(pieceBytes));
        end = body.rfind('\n', end - 1) + 1;
        // When no '\n' falls inside the span, rfind gives npos and npos + 1 wraps to 0, which is
        // at most `at`. The piece then runs to the end of the next row instead. With pieceBytes 17
        // and width 16, each piece is exactly one 17-byte row.
        if (end <= at)
            end = body.find('\n', at) + 1;
        lines.AppendLines(std::string_view(body).substr(at, end - at));
        at = end;
    }
    lines.SetLine(3, "1234");

    QCOMPARE(lines.Count(), 5 + rows);
    std::string expected = "h1\r\nh2\r\nh3\r\n1234\r\n\r\n";
    for (const char c : body) {
        if (c == '\n')
            expected += '\r';
        expected += c;
    }
    QVERIFY(lines.Encode() == expected);
    QCOMPARE(lines.EncodedSize(), expected.size());
    // The last line must equal the body's last row without its '\n'.
    QCOMPARE(QByteArray::fromStdString(lines.Line(5 + rows - 1)),
        QByteArray::fromStdString(body.substr(body.size() - std::size_t(width) - 1, std::size_t(width))));
}

void TFontLinesTest::clearStartsAfresh()
{
    TFontLines lines;
    lines.AppendLines("a\nb\nc\nd\ne\nf\ng\n");
    // After Clear, the count is zero, the encoding is empty, and new appends start again from
    // index 0.
    lines.Clear();
    QCOMPARE(lines.Count(), std::size_t(0));
    QCOMPARE(QByteArray::fromStdString(lines.Encode()), QByteArray());
    lines.AppendLines("1\n2\n3\n4\n5\n6\n");
    QCOMPARE(ToList(lines.Lines()), QStringList({"1", "2", "3", "4", "5", "6"}));
}

QTEST_GUILESS_MAIN(TFontLinesTest)
#include "tst_FontLines.moc"

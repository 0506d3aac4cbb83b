// The font data text: lines in, lines and file bytes out, kept whole or
// streamed; streamed, the same bytes as the text kept whole, however the lines
// come and wherever the pieces end.

#include "TFontText.h"
#include "TextLists.h"

#include <QtTest>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A long run of short rows, like a big sheet's text.
std::string Rows(std::size_t count, std::size_t width)
{
    // Builds count rows of width characters, each ended by '\n', so the text is count * (width +
    // 1) bytes. A cell is '1' when (i * 7 + j * 3) % 5 is below 2: row 0 begins "101" (values 0, 3
    // and 1), so neighbouring rows differ and a misplaced line shows.
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < width; ++j)
            text += ((i * 7 + j * 3) % 5) < 2 ? '1' : '0';
        text += '\n';
    }
    return text;
}

// Collects what the streaming sink is handed: all bytes joined in order, and how many times the
// sink was called, so a test can tell one big hand-over from several.
struct TStreamed {
    std::string Bytes;
    int Pieces = 0;
};

} // namespace

class TFontTextTest : public QObject {
    Q_OBJECT

private slots:
    void appendAndSet_data();
    void appendAndSet();
    void bigTextInPieces_data();
    void bigTextInPieces();
    void clearStartsAfresh();
    void sameBytesAsWholeText_data();
    void sameBytesAsWholeText();
    void linesWrittenCannotChange_data();
    void linesWrittenCannotChange();
};

// Each row gives the pieces passed to AppendLines, "index=text" replacements and the lines
// expected after both. The rows show the rules the text keeps: a closing '\n' makes no extra empty
// line, a last line without '\n' still counts, a lone '\r' is kept as text, and an index past the
// end is ignored.
void TFontTextTest::appendAndSet_data()
{
    QTest::addColumn<QStringList>("pieces");
    // "index=text" replacements done after the appends.
    QTest::addColumn<QStringList>("replacements");
    QTest::addColumn<QStringList>("expected");

    // Five header lines. The last two stay empty until SetLine fills indexes 3 and 4 once the rows
    // are in, as the "count and height" row does with "3=1" and "4=2".
    const QStringList header = {"h1", "h2", "h3", "", ""};
    QTest::newRow("header in one piece, rows one by one")
        << QStringList({"h1\nh2\nh3\n\n\n", "0101\n", "1111\n", "\n"}) << QStringList()
        << (header + QStringList({"0101", "1111", ""}));
    QTest::newRow("header and rows in one piece") << QStringList({"h1\nh2\nh3\n\n\n0101\n1111\n\n"}) << QStringList()
                                                  << (header + QStringList({"0101", "1111", ""}));
    QTest::newRow("header line by line") << QStringList({"h1\n", "h2\n", "h3\n", "\n", "\n", "01\n"}) << QStringList()
                                         << (header + QStringList({"01"}));
    // "0=h1" writes a line's own text back: the line list must come out unchanged.
    QTest::newRow("count and height set at the end")
        << QStringList({"h1\nh2\nh3\n\n\n", "01\n11\n\n"}) << QStringList({"3=1", "4=2", "0=h1"})
        << QStringList({"h1", "h2", "h3", "1", "2", "01", "11", ""});
    QTest::newRow("a last line without its end")
        << QStringList({"h1\nh2\nh3\n\n\n", "01\n11"}) << QStringList() << (header + QStringList({"01", "11"}));
    // Three body lines at indexes 5, 6 and 7. "6=longer line" grows the middle one and "5="
    // empties the first, so a replacement may change a line's length either way without moving its
    // neighbours.
    QTest::newRow("a body line replaced")
        << QStringList({"h1\nh2\nh3\n\n\n", "aa\nbb\ncc\n"}) << QStringList({"6=longer line", "5="})
        << (header + QStringList({"", "longer line", "cc"}));
    QTest::newRow("an index past the end changes nothing")
        << QStringList({"h1\nh2\nh3\n\n\n", "aa\n"}) << QStringList({"6=x", "100=y"}) << (header + QStringList({"aa"}));
    // "h1\nh2\n" gives just two lines, so "1=x" replaces the second line and "4=y" points past the
    // end and is dropped.
    QTest::newRow("short header") << QStringList({"h1\nh2\n"}) << QStringList({"1=x", "4=y"})
                                  << QStringList({"h1", "x"});
    QTest::newRow("carriage returns inside lines stay")
        << QStringList({"h1\nh2\nh3\n\n\n", "a\rb\n\r\n"}) << QStringList() << (header + QStringList({"a\rb", "\r"}));
    QTest::newRow("nothing") << QStringList() << QStringList() << QStringList();
}

// Checks that the same lines come out of every reader: Lines, Count and Line(i). The three
// encoders must also agree: Encode in one string, EncodedSize without building it, and EncodeTo in
// pieces.
void TFontTextTest::appendAndSet()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, replacements);
    QFETCH(QStringList, expected);

    TFontText lines;
    for (const auto& piece : pieces)
        lines.AppendLines(piece.toStdString());
    for (const auto& replacement : replacements) {
        // Splits at the first '=', so the replacement text may itself hold '='. For "5=" the text
        // is empty.
        const auto at = replacement.indexOf('=');
        lines.SetLine(std::size_t(replacement.left(at).toInt()), replacement.mid(at + 1).toStdString());
    }

    QCOMPARE(ToList(lines.Lines()), expected);
    QCOMPARE(lines.Count(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(QString::fromStdString(lines.Line(std::size_t(i))), expected[i]);
    // One index past the last line gives an empty string rather than an error.
    QCOMPARE(QString::fromStdString(lines.Line(std::size_t(expected.size()))), QString());

    // The file bytes expected are the lines each ended by CR LF, the same form bigTextInPieces
    // spells out by hand.
    const QByteArray bytes = CrLf(expected);
    QCOMPARE(QByteArray::fromStdString(lines.Encode()), bytes);
    QCOMPARE(lines.EncodedSize(), std::size_t(bytes.size()));
    QByteArray pieced;
    // The pieces EncodeTo hands over, joined in order, must equal Encode.
    lines.EncodeTo([&pieced](std::string_view piece) { pieced.append(piece.data(), qsizetype(piece.size())); });
    QCOMPARE(pieced, bytes);
}

void TFontTextTest::bigTextInPieces_data()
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
    // 64 MiB is more than the whole body of about 9 MiB, so this row appends it in a single call.
    QTest::newRow("one piece, 33 wide") << (64 << 20) << 33;
}

void TFontTextTest::bigTextInPieces()
{
    QFETCH(int, pieceBytes);
    QFETCH(int, width);

    // Sized so the body is about 9 MiB whatever the width. For width 16: 9437184 / 17 = 555128
    // rows.
    const std::size_t rows = (std::size_t(9) << 20) / std::size_t(width + 1);
    const std::string body = Rows(rows, std::size_t(width));
    TFontText lines;
    lines.AppendLines("h1\nh2\nh3\n\n\n");
    // Whole lines per piece, as the conversion hands them over.
    std::size_t at = 0;
    while (at < body.size()) {
        // Ends the piece at most pieceBytes past at, then moves back to just after the last '\n'
        // before that limit. For width 7 (8-byte rows) and 4099 bytes: rfind from 4098 finds 4095,
        // so end is 4096, exactly 512 rows.
        std::size_t end = std::min(body.size(), at + std::size_t(pieceBytes));
        end = body.rfind('\n', end - 1) + 1;
        // When no whole row fits in pieceBytes, rfind either finds a '\n' before at or returns
        // npos, which becomes 0. In both cases end is not past at, so the piece is the next single
        // row instead.
        if (end <= at)
            end = body.find('\n', at) + 1;
        lines.AppendLines(std::string_view(body).substr(at, end - at));
        at = end;
    }
    lines.SetLine(3, "1234");

    // Five header lines plus one per row.
    QCOMPARE(lines.Count(), 5 + rows);
    std::string expected = "h1\r\nh2\r\nh3\r\n1234\r\n\r\n";
    // Each '\n' of the body becomes CR LF.
    for (const char c : body) {
        if (c == '\n')
            expected += '\r';
        expected += c;
    }
    QVERIFY(lines.Encode() == expected);
    QCOMPARE(lines.EncodedSize(), expected.size());
    // The body ends in '\n', so the last row starts width + 1 bytes before the end.
    QCOMPARE(QByteArray::fromStdString(lines.Line(5 + rows - 1)),
        QByteArray::fromStdString(body.substr(body.size() - std::size_t(width) - 1, std::size_t(width))));
    // Every line is found where it is, in whichever piece, and no line
    // straddles two pieces.
    std::size_t wrong = 0;
    // Mismatches are counted rather than compared one by one, so a wrong lookup across half a
    // million rows fails once. Row r starts at r * (width + 1) in the body.
    for (std::size_t row = 0; row < rows; ++row)
        wrong += lines.LineBytes(5 + row)
            != std::string_view(body).substr(row * std::size_t(width + 1), std::size_t(width));
    QCOMPARE(wrong, std::size_t(0));
    std::size_t ends = 0;
    // Each piece must end in CR LF, and the '\n' counts over all pieces must add up to Count.
    // Together these mean every line lies whole in exactly one piece.
    for (std::size_t i = 0; i < lines.PieceCount(); ++i) {
        const std::string_view piece = lines.Piece(i);
        QVERIFY(piece.ends_with("\r\n"));
        ends += std::size_t(std::count(piece.begin(), piece.end(), '\n'));
    }
    QCOMPARE(ends, lines.Count());
    // Above 2 MiB of output, the text must be held in at least two pieces.
    if (expected.size() > (std::size_t(2) << 20))
        QVERIFY(lines.PieceCount() >= 2);

    // A row far into the text made longer, then shorter: its piece grows
    // past what it held, and the lines after it stay found.
    const std::size_t middle = 5 + rows / 2;
    // 3 MiB is above the 2 MiB size at which the text already uses several pieces, so the piece
    // holding this row must grow past what it held.
    const std::string longer(std::size_t(3) << 20, '1');
    lines.SetLine(middle, longer);
    QVERIFY(lines.LineBytes(middle) == longer);
    QVERIFY(lines.LineBytes(middle + 1)
        == std::string_view(body).substr((rows / 2 + 1) * std::size_t(width + 1), std::size_t(width)));
    // The size grows by the new length less the old width of the row. The row keeps its CR LF, so
    // that part of the size does not change.
    QCOMPARE(lines.EncodedSize(), expected.size() + longer.size() - std::size_t(width));
    lines.SetLine(middle, "x");
    // 20 is the encoded header: three "hN\r\n" lines of 4 bytes, "1234\r\n" of 6 and "\r\n" of 2.
    // Every earlier row then takes width + 2 bytes. For width 16: 20 + 277564 * 18.
    const std::size_t rowStart = 20 + (rows / 2) * std::size_t(width + 2);
    // Puts 'x' in place of the width characters of the middle row. Its CR LF and everything after
    // stay as they were.
    const std::string shortened = expected.substr(0, rowStart) + 'x' + expected.substr(rowStart + std::size_t(width));
    QVERIFY(lines.Encode() == shortened);
    QCOMPARE(lines.EncodedSize(), shortened.size());
    // After the piece shrinks back, the last line must still be found.
    QCOMPARE(QByteArray::fromStdString(lines.Line(lines.Count() - 1)),
        QByteArray::fromStdString(body.substr(body.size() - std::size_t(width) - 1, std::size_t(width))));
}

// After Clear, the count and the encoding are empty, and the next lines start again at index 0
// rather than after the seven lines that were there.
void TFontTextTest::clearStartsAfresh()
{
    TFontText lines;
    lines.AppendLines("a\nb\nc\nd\ne\nf\ng\n");
    lines.Clear();
    QCOMPARE(lines.Count(), std::size_t(0));
    QCOMPARE(QByteArray::fromStdString(lines.Encode()), QByteArray());
    lines.AppendLines("1\n2\n3\n4\n5\n6\n");
    QCOMPARE(ToList(lines.Lines()), QStringList({"1", "2", "3", "4", "5", "6"}));
}

// Each row gives the body rows, their width, the number of whole lines per AppendLines call, and
// whether the last row keeps its '\n'. The rows range from a header alone to rows of 3 MiB each.
void TFontTextTest::sameBytesAsWholeText_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("ended");
    QTest::newRow("the header alone") << 0 << 8 << 1 << true;
    QTest::newRow("a few rows one by one") << 40 << 8 << 1 << true;
    QTest::newRow("short rows in hand-overs of 256 KiB") << 400000 << 8 << 30000 << true;
    QTest::newRow("three megabytes in one hand-over") << 300000 << 8 << 300000 << true;
    QTest::newRow("rows of the widest cell") << 40 << 65535 << 3 << true;
    QTest::newRow("rows wider than the buffer") << 3 << (3 << 20) << 1 << true;
    QTest::newRow("a last line without its end") << 5000 << 13 << 777 << false;
}

// Feeds the same input to a text kept whole and to a streaming one, then requires the streamed
// bytes to equal whole.Encode() byte for byte.
void TFontTextTest::sameBytesAsWholeText()
{
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(int, chunk);
    QFETCH(bool, ended);

    const std::string header = "# first\n# second\n# Converted from /a/b.bmp\n\n\n";
    std::string body = Rows(std::size_t(rows), std::size_t(width));
    // Drops the final '\n' so the last row arrives without its end.
    if (!ended && !body.empty())
        body.pop_back();

    TFontText whole;
    TStreamed streamed;
    TFontText stream(
        [&](std::string_view piece) {
            streamed.Bytes.append(piece);
            ++streamed.Pieces;
        },
        "123", " 16");
    // The header, then hand-overs of `chunk` whole lines, as the run makes them.
    auto feed = [&](auto& target) {
        target.AppendLines(header);
        std::size_t at = 0;
        while (at < body.size()) {
            std::size_t end = at;
            // Moves end past chunk line ends. When the body has no further '\n', the unended last
            // row runs to the end of the body.
            for (int i = 0; i < chunk && end < body.size(); ++i) {
                const std::size_t next = body.find('\n', end);
                end = next == std::string::npos ? body.size() : next + 1;
            }
            target.AppendLines(std::string_view(body).substr(at, end - at));
            at = end;
        }
    };
    feed(whole);
    feed(stream);
    whole.SetLine(3, "123");
    whole.SetLine(4, " 16");
    stream.SetLine(3, "123");
    stream.SetLine(4, " 16");
    stream.SetLine(0, "# first");
    // Sends whatever is still held, so the bytes are complete only after this call.
    stream.Flush();

    const std::string expected = whole.Encode();
    QCOMPARE(streamed.Bytes.size(), expected.size());
    QVERIFY(streamed.Bytes == expected);
    QCOMPARE(stream.Count(), whole.Count());
    // BytesSent counts every byte handed to the sink, which here must be the whole encoding.
    QCOMPARE(stream.BytesSent(), std::uint64_t(expected.size()));
    // Bounded: a text of megabytes goes out in several pieces.
    if (expected.size() > (std::size_t(2) << 20))
        QVERIFY(streamed.Pieces >= 2);
}

// Each row names a line and a text that differs from what the stream holds or was given. Index
// 100, past the end, is refused too, unlike in the text kept whole, where it is ignored.
void TFontTextTest::linesWrittenCannotChange_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("another glyph count") << 3 << "124";
    QTest::newRow("another height") << 4 << "16";
    QTest::newRow("a row") << 6 << "0000";
    QTest::newRow("past the end") << 100 << "";
}

// The bytes may be out already: a line cannot become anything else.
void TFontTextTest::linesWrittenCannotChange()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    TFontText stream([](std::string_view) {}, "123", " 16");
    stream.AppendLines("h1\nh2\nh3\n\n\n0101\n1111\n\n");
    QVERIFY_THROWS_EXCEPTION(std::logic_error, stream.SetLine(std::size_t(index), text.toStdString()));
    stream.Flush();
    // Once flushed, the text cannot be cleared either: Clear throws as well.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, stream.Clear());
}

QTEST_GUILESS_MAIN(TFontTextTest)
#include "tst_FontText.moc"

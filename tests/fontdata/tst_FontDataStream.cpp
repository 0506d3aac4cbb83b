// The streamed font data text: the same bytes as the text kept whole and
// encoded at the end, however the lines come and wherever the pieces end.

#include "TFontDataStream.h"
#include "TFontLines.h"

#include <QtTest>

#include <stdexcept>
#include <string>

namespace {

std::string Rows(std::size_t count, std::size_t width)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < width; ++j)
            text += ((i * 7 + j * 3) % 5) < 2 ? '1' : '0';
        text += '\n';
    }
    return text;
}

struct TStreamed {
    std::string Bytes;
    int Pieces = 0;
};

} // namespace

class TFontDataStreamTest : public QObject {
    Q_OBJECT

private slots:
    void sameBytesAsWholeText_data();
    void sameBytesAsWholeText();
    void linesWrittenCannotChange_data();
    void linesWrittenCannotChange();
};

void TFontDataStreamTest::sameBytesAsWholeText_data()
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

void TFontDataStreamTest::sameBytesAsWholeText()
{
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(int, chunk);
    QFETCH(bool, ended);

    // The header has five lines: three comment lines and two empty lines at indices 3 and 4, which
    // are set afterwards to the same "123" and " 16" the stream is constructed with.
    const std::string header = "# first\n# second\n# Converted from /a/b.bmp\n\n\n";
    // With rows 0, the body is empty and only the header is fed.
    std::string body = Rows(std::size_t(rows), std::size_t(width));
    // Without `ended`, the last row loses its '\n' so the text ends in an unterminated line. The
    // emptiness check keeps pop_back off an empty body.
    if (!ended && !body.empty())
        body.pop_back();

    TFontLines whole;
    TStreamed streamed;
    // The sink keeps every piece it receives and counts how many calls the stream made.
    TFontDataStream stream([&](std::string_view piece) {
        streamed.Bytes.append(piece);
        ++streamed.Pieces;
    }, "123", " 16");
    // The header, then hand-overs of `chunk` whole lines, as the run makes them.
    auto feed = [&](auto& target) {
        target.AppendLines(header);
        std::size_t at = 0;
        while (at < body.size()) {
            std::size_t end = at;
            // Each hand-over takes up to `chunk` lines. A final line with no '\n' ends the
            // hand-over at the end of the body instead of at npos + 1.
            for (int i = 0; i < chunk && end < body.size(); ++i) {
                const std::size_t next = body.find('\n', end);
                end = next == std::string::npos ? body.size() : next + 1;
            }
            target.AppendLines(std::string_view(body).substr(at, end - at));
            at = end;
        }
    };
    // Both targets get identical hand-overs, so any difference in the bytes comes from how they
    // store and send them.
    feed(whole);
    feed(stream);
    whole.SetLine(3, "123");
    whole.SetLine(4, " 16");
    stream.SetLine(3, "123");
    stream.SetLine(4, " 16");
    stream.SetLine(0, "# first");
    // Flush must push out whatever is still held, or the comparisons below would see a short text.
    stream.Flush();

    const std::string expected = whole.Encode();
    // Comparing the sizes first gives a readable failure, before a whole-text comparison of
    // megabytes.
    QCOMPARE(streamed.Bytes.size(), expected.size());
    QVERIFY(streamed.Bytes == expected);
    // The stream's own counters must agree with the whole text: its line count and the number of
    // bytes handed to the sink.
    QCOMPARE(stream.LineCount(), std::uint64_t(whole.Count()));
    QCOMPARE(stream.BytesSent(), std::uint64_t(expected.size()));
    // Bounded: a text of megabytes goes out in several pieces.
    if (expected.size() > (std::size_t(2) << 20))
        QVERIFY(streamed.Pieces >= 2);
}

void TFontDataStreamTest::linesWrittenCannotChange_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Each row gives a line different from what the stream holds. "16" differs from " 16" by its
    // leading space, and index 100 lies past the eight lines appended.
    QTest::newRow("another glyph count") << 3 << "124";
    QTest::newRow("another height") << 4 << "16";
    QTest::newRow("a row") << 6 << "0000";
    QTest::newRow("past the end") << 100 << "";
}

// The bytes may be out already: a line cannot become anything else.
void TFontDataStreamTest::linesWrittenCannotChange()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    TFontDataStream stream([](std::string_view) {}, "123", " 16");
    // Eight lines are appended: h1, h2, h3, two empty lines, 0101, 1111 and one empty line.
    stream.AppendLines("h1\nh2\nh3\n\n\n0101\n1111\n\n");
    QVERIFY_THROWS_EXCEPTION(std::logic_error, stream.SetLine(std::size_t(index), text.toStdString()));
    stream.Flush();
    // After Flush, clearing is refused as well.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, stream.Clear());
}

QTEST_GUILESS_MAIN(TFontDataStreamTest)
#include "tst_FontDataStream.moc"

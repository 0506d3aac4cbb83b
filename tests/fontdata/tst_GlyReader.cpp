// The .gly reader: what it accepts, how the glyphs come out packed, and that
// the pieces the text arrives in change nothing. Its refusals are checked
// through glyphcut-export (tests/export), message by message.

#include "EPlatformError.h"
#include "TGlyReader.h"

#include <QtTest>

#include <QTemporaryDir>

#include <string>

namespace {

// Three comment lines that open every sample. The third names the source picture, which the reader
// returns as SourceFileName.
const std::string Head
    = "# Created using Glyphsmith 1.00 by T. Helm\r\n"
      "# See https://glyphcut.org for more info\r\n"
      "# Converted from /home/me/a.bmp\r\n";

// The glyphs back as "0"/"1" rows joined by "|", glyphs by " ".
QString Rows(const TGlyFont& font)
{
    // Writes glyph g as its rows of '0' and '1' joined by '|', and glyphs joined by ' '. Two 2 by
    // 2 glyphs give "10|00 01|11"; no glyphs give an empty string.
    QStringList glyphs;
    for (std::size_t g = 0; g < font.Count(); ++g) {
        QStringList rows;
        for (int y = 0; y < font.Height(); ++y) {
            QString row;
            for (int x = 0; x < font.Width(); ++x)
                row += font.Pixel(g, x, y) ? '1' : '0';
            rows << row;
        }
        glyphs << rows.join('|');
    }
    return glyphs.join(' ');
}

// Removes every '\r', turning the CR LF sample into LF-only text.
std::string Lf(std::string text)
{
    std::string out;
    for (const char c : text)
        if (c != '\r')
            out += c;
    return out;
}

} // namespace

class TGlyReaderTest : public QObject {
    Q_OBJECT

private slots:
    void accepts_data();
    void accepts();
    void piecesChangeNothing_data();
    void piecesChangeNothing();
    void paddingBitsStayClear();
    void unreadableFiles();
};

// The samples follow one layout: the three head lines, a glyph count, a height, then for each
// glyph its rows followed by an empty line. The width is taken from the row length, and HeightText
// keeps the height as typed.
void TGlyReaderTest::accepts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("heightText");
    QTest::addColumn<QString>("rows");

    const std::string twoByTwo = Head + "1\r\n2\r\n01\r\n11\r\n\r\n";
    QTest::newRow("as written, CR LF") << QByteArray::fromStdString(twoByTwo) << 2 << 2 << "2"
                                       << "01|11";
    QTest::newRow("LF only") << QByteArray::fromStdString(Lf(twoByTwo)) << 2 << 2 << "2"
                             << "01|11";
    QTest::newRow("no end on the closing empty line")
        << QByteArray::fromStdString(Head + "1\r\n2\r\n01\r\n11\r\n") << 2 << 2 << "2"
        << "01|11";
    QTest::newRow("no end on the last row") << QByteArray::fromStdString(Head + "1\n2\n01\n11") << 2 << 2 << "2"
                                            << "01|11";
    // Count 2 and height 2, with each glyph's rows and closing line mixing CR LF and LF.
    QTest::newRow("mixed line ends") << QByteArray::fromStdString(Head + "2\n2\r\n10\n00\r\n\n01\r\n11\n\r\n") << 2 << 2
                                     << "2"
                                     << "10|00 01|11";
    QTest::newRow("height typed with blanks")
        << QByteArray::fromStdString(Head + "1\r\n  3\r\n1\r\n0\r\n1\r\n\r\n") << 1 << 3 << "  3"
        << "1|0|1";
    // A leading '$' reads the height as hexadecimal; HeightText still returns "$3".
    QTest::newRow("height in hexadecimal")
        << QByteArray::fromStdString(Head + "1\r\n$3\r\n1\r\n0\r\n1\r\n\r\n") << 1 << 3 << "$3"
        << "1|0|1";
    // A count of "01" reads as one glyph.
    QTest::newRow("count with leading zeros")
        << QByteArray::fromStdString(Head + "01\r\n1\r\n1\r\n\r\n") << 1 << 1 << "1"
        << "1";
    // Zero glyphs give width 0, but the height line is still read.
    QTest::newRow("no glyphs") << QByteArray::fromStdString(Head + "0\r\n16\r\n") << 0 << 16 << "16"
                               << "";
    QTest::newRow("no glyphs, no last line end") << QByteArray::fromStdString(Head + "0\r\n16") << 0 << 16 << "16"
                                                 << "";
    // Ten pixels per row span two bytes.
    QTest::newRow("rows across byte boundaries")
        << QByteArray::fromStdString(Head + "1\r\n2\r\n1000000011\r\n0111111101\r\n\r\n") << 10 << 2 << "2"
        << "1000000011|0111111101";
}

void TGlyReaderTest::accepts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, heightText);
    QFETCH(QString, rows);

    // Turns a refusal into a test failure that shows the reader's message.
    try {
        const TGlyFont font = TGlyReader::ReadText(text.toStdString(), "a.gly");
        QCOMPARE(font.Width(), width);
        QCOMPARE(font.Height(), height);
        QCOMPARE(QString::fromStdString(font.HeightText()), heightText);
        QCOMPARE(QString::fromStdString(font.SourceFileName()), QStringLiteral("/home/me/a.bmp"));
        QCOMPARE(Rows(font), rows);
    } catch (const EPlatformError& error) {
        QFAIL(error.what());
    }
}

void TGlyReaderTest::piecesChangeNothing_data()
{
    QTest::addColumn<int>("pieceSize");
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("two bytes, CR and LF split") << 2;
    QTest::newRow("seven bytes") << 7;
}

void TGlyReaderTest::piecesChangeNothing()
{
    QFETCH(int, pieceSize);
    // 40 glyphs of 11 by 5, each row ended by CR LF and each glyph by an empty line.
    std::string text = Head + "40\r\n5\r\n";
    for (int g = 0; g < 40; ++g) {
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 11; ++x)
                text += (g * 3 + x * 5 + y * 7) % 4 == 0 ? '1' : '0';
            text += "\r\n";
        }
        text += "\r\n";
    }
    const TGlyFont whole = TGlyReader::ReadText(text, "a.gly");
    TGlyReader reader("a.gly");
    // The last piece may be shorter, because substr stops at the end of the text. Finish then
    // gives the font.
    for (std::size_t at = 0; at < text.size(); at += std::size_t(pieceSize))
        reader.Feed(std::string_view(text).substr(at, std::size_t(pieceSize)));
    const TGlyFont pieces = reader.Finish();
    QCOMPARE(pieces.Count(), std::size_t(40));
    QCOMPARE(Rows(pieces), Rows(whole));
    QCOMPARE(pieces.Pixel(0, 0, 0), true);
    QCOMPARE(pieces.Pixel(0, 1, 0), false);
}

// The row is 11 pixels wide, so RowBytes is 2. The first byte holds 8 set bits (0xFF), and the
// second holds 3 set bits at the top with the lower 5 bits clear (0xE0). OneCount counts only the
// 11 pixels.
void TGlyReaderTest::paddingBitsStayClear()
{
    // The bytes are what the writers copy: bits right of the last pixel must be 0.
    const TGlyFont font = TGlyReader::ReadText(Head + "1\r\n1\r\n11111111111\r\n\r\n", "a.gly");
    QCOMPARE(font.RowBytes(), std::size_t(2));
    QCOMPARE(int(font.Glyph(0)[0]), 0xFF);
    QCOMPARE(int(font.Glyph(0)[1]), 0xE0);
    QCOMPARE(font.OneCount(), std::uint64_t(11));
}

void TGlyReaderTest::unreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A missing file and a directory are refused with the same message, naming the path.
    for (const QString& name : {dir.filePath("missing.gly"), dir.path()}) {
        try {
            TGlyReader::ReadFile(name.toStdString());
            QFAIL("read a file that is not there");
        } catch (const EPlatformError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), "Cannot open file " + name);
        }
    }
}

QTEST_GUILESS_MAIN(TGlyReaderTest)
#include "tst_GlyReader.moc"

// The choices the exporter makes for every format: the name made from a file
// name, the ink that auto takes, the grid of a bmp sheet, and the fonts and
// options it refuses before writing a byte.

#include "EPlatformError.h"
#include "TBmpSheetWriter.h"
#include "TFontExporter.h"
#include "TGlyReader.h"

#include <QtTest>

#include <string>

namespace {

// Builds a gly text with three comment lines, the glyph count, the height and then the given body,
// and reads it under the name "test.gly".
TGlyFont Font(const std::string& body, int count, int height)
{
    return TGlyReader::ReadText("#\n#\n# Converted from /home/me/Sheet 8x8.bmp\n" + std::to_string(count) + "\n"
            + std::to_string(height) + "\n" + body,
        "test.gly");
}

} // namespace

class TFontExporterTest : public QObject {
    Q_OBJECT

private slots:
    void identifiers_data();
    void identifiers();
    void autoInk_data();
    void autoInk();
    void sheetGrid_data();
    void sheetGrid();
    void refusals_data();
    void refusals();
};

void TFontExporterTest::identifiers_data()
{
    // Each row pairs a file name with the identifier expected from it.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "latin.gly"
                           << "latin";
    // The folders are dropped and so is everything from the first dot of the file name, so
    // "font.v2.gly" gives "font".
    QTest::newRow("folders and the first dot") << "/a.b/c/font.v2.gly"
                                               << "font";
    // A run of non-alphanumeric characters becomes a single '_': "my  font--8x16" gives
    // "my_font_8x16".
    QTest::newRow("runs of other characters") << "my  font--8x16.gly"
                                              << "my_font_8x16";
    QTest::newRow("ends trimmed") << "(bold).gly"
                                  << "bold";
    // A name that starts with a digit, or is a C or Pascal keyword or the array element type, gets
    // "font_" in front. The Pascal check ignores case.
    QTest::newRow("digit first") << "8x16.gly"
                                 << "font_8x16";
    QTest::newRow("C keyword") << "static.gly"
                               << "font_static";
    QTest::newRow("Pascal keyword in any case") << "Begin.gly"
                                                << "font_Begin";
    QTest::newRow("the type the arrays use") << "uint8_t.gly"
                                             << "font_uint8_t";
    // When nothing usable is left, the name falls back to "font".
    QTest::newRow("nothing left") << "+++.gly"
                                  << "font";
    QTest::newRow("hidden file") << ".hidden.gly"
                                 << "hidden";
    // The two UTF-8 bytes of "é" count as other characters, so they form a trailing run that is
    // trimmed, leaving "caf".
    QTest::newRow("bytes beyond ASCII") << "caf\xc3\xa9.gly"
                                        << "caf";
}

void TFontExporterTest::identifiers()
{
    QFETCH(QString, fileName);
    QFETCH(QString, name);
    const std::string made = TFontExporter::IdentifierFrom(fileName.toStdString());
    QCOMPARE(QString::fromStdString(made), name);
    // Every made name must also pass the options' own identifier check.
    QVERIFY(TExportOptions::IsIdentifier(made));
}

void TFontExporterTest::autoInk_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("inkIsOne");

    // Glyphs are 2 x 2. With one 1 and three 0s the ones are rarer, so ink is one. With three 1s
    // and one 0 ink is zero, and a 2–2 tie picks one.
    QTest::newRow("ones rarer") << QByteArray("10\n00\n\n") << 1 << true;
    QTest::newRow("zeros rarer") << QByteArray("11\n01\n\n") << 1 << false;
    QTest::newRow("a tie goes to 1") << QByteArray("10\n01\n\n") << 1 << true;
    // Over the whole font, not glyph by glyph.
    QTest::newRow("whole font") << QByteArray("11\n11\n\n00\n00\n\n10\n00\n\n") << 3 << true;
}

void TFontExporterTest::autoInk()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(bool, inkIsOne);
    const TGlyFont font = Font(body.toStdString(), count, 2);
    QCOMPARE(TFontExporter::InkIsOne(font, icAuto), inkIsOne);
    // icOne and icZero decide the ink whatever the counts are.
    QCOMPARE(TFontExporter::InkIsOne(font, icOne), true);
    QCOMPARE(TFontExporter::InkIsOne(font, icZero), false);
}

void TFontExporterTest::sheetGrid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expected");

    // With rows 0 the rows are chosen so that they divide the count. For example, 128 gives 16
    // rows of 8, 95 gives 19 rows of 5, and the prime 97 leaves 97 rows of one column.
    QTest::newRow("one glyph") << 1 << 0 << 1;
    QTest::newRow("a square") << 65536 << 0 << 256;
    QTest::newRow("the sample sheet's 128") << 128 << 0 << 16;
    QTest::newRow("95, no empty cell") << 95 << 0 << 19;
    QTest::newRow("a prime: one column") << 97 << 0 << 97;
    // Rows that are given are returned as they are, even when 95 is not a multiple of 16.
    QTest::newRow("rows given") << 95 << 16 << 16;
}

void TFontExporterTest::sheetGrid()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(int, expected);
    QCOMPARE(TBmpSheetWriter::RowsFor(std::size_t(count), rows), expected);
    // Only a chosen row count is required to fill the grid exactly.
    if (rows == 0)
        QCOMPARE(count % expected, 0);
}

void TFontExporterTest::refusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // Three glyphs from 1114110 need codes up to 1114112, past 1114111. "$10FFFE" is the same
    // start written in hex, and psf refuses it too.
    QTest::newRow("codes past the last code point") << QStringList(
        {"--first", "1114110"}) << "the codes of 3 glyphs from 1114110 pass the last code point, 1114111";
    QTest::newRow("psf codes past the last") << QStringList({"-f", "psf", "--first", "$10FFFE"})
                                             << "the codes of 3 glyphs from 1114110 pass the last code point, 1114111";
    QTest::newRow("ascent above the height")
        << QStringList({"-f", "bdf", "--ascent", "3"}) << "an ascent of 3 is more than the glyph height, 2";
    // The empty message marks the bmp case, whose expected text is built in the catch below.
    QTest::newRow("a sheet too wide") << QStringList({"-f", "bmp", "--rows", "1"}) << "";
}

void TFontExporterTest::refusals()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    std::string body;
    for (int g = 0; g < 3; ++g)
        body += (message.isEmpty() ? std::string(20000, '1') + "\n" + std::string(20000, '0') : std::string("10\n01"))
            + "\n\n";
    const TGlyFont font = Font(body, 3, 2);
    TExportOptions export_;
    // The options come in flag/value pairs, so i steps by two.
    for (qsizetype i = 0; i < options.size(); i += 2)
        export_.Set(options[i].toStdString(), options[i + 1].toStdString());
    std::string written;
    try {
        TFontExporter::Write(font, export_, "test.gly", [&](std::string_view piece) { written += piece; });
        // Write has to throw; returning normally fails the row.
        QFAIL("written");
    } catch (const EPlatformError& error) {
        if (message.isEmpty())
            QCOMPARE(QString::fromUtf8(error.what()),
                "a sheet of 60000 x 2 pixels is too big for a bmp file: choose other --rows");
        else
            QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    // Each refusal comes before the sink receives a single byte.
    QCOMPARE(written.size(), std::size_t(0));
}

QTEST_GUILESS_MAIN(TFontExporterTest)
#include "tst_FontExporter.moc"

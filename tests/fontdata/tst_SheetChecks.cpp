// The sheet checks on small sheets, one fault per row: what is found, how
// often, and the first cell it shows in, in the conversion's glyph order.

#include "EPlatformError.h"
#include "GlyphSheets.h"
#include "PictureMakers.h"
#include "SheetFixtures.h"
#include "TBitmap.h"
#include "TSheetChecks.h"

#include <QtTest>

#include <memory>

using namespace GlyphSheets;

namespace {

// Every glyph different and none empty: a sample glyph with its number
// written in binary along the bottom row.
bool Distinct(int k, int x, int y)
{
    // Glyph k's bottom row holds k + 1 in binary, bit x at column x. For k = 4, 5 is 101, so
    // columns 0 and 2 are set. With cells 8 wide, glyphs 0 to 254 get different bottom rows, and
    // none of them is blank.
    if (y == 15)
        return ((k + 1) >> x) & 1;
    return SampleInk(33 + k % 90, x, y);
}

// Ink is white and background black, since black reads as "0" and every other colour as "1".
TColor DistinctColour(int k, int x, int y)
{
    return Distinct(k, x, y) ? clWhite : clBlack;
}

const char* KindName(TFindingKind kind)
{
    switch (kind) {
    case fkIgnoredStrips:
        return "strips";
    case fkManyColours:
        return "colours";
    case fkDarkPixels:
        return "dark";
    case fkTwoBlacks:
        return "two blacks";
    case fkEmptyGlyphs:
        return "empty";
    case fkDuplicateGlyphs:
        return "duplicates";
    }
    return "?";
}

// "KIND COUNT at GLYPH (COLUMN,ROW) pixel X,Y", warnings marked with "!".
QStringList Summary(const TSheetReport& report)
{
    QStringList lines;
    for (const TSheetFinding& f : report.Findings)
        lines << QStringLiteral("%1%2 %3 at %4 (%5,%6) pixel %7,%8")
                     .arg(f.Level == flWarning ? "!" : "")
                     .arg(KindName(f.Kind))
                     .arg(f.Count)
                     .arg(f.Glyph)
                     .arg(f.Column)
                     .arg(f.Row)
                     .arg(f.X)
                     .arg(f.Y);
    return lines;
}

} // namespace

class TSheetChecksTest : public QObject {
    Q_OBJECT

private slots:
    void findings_data();
    void findings();
    void texts_data();
    void texts();
    void layout_data();
    void layout();
    void cellSize_data();
    void cellSize();
};

// Glyph numbers run down each column first: in the 32 by 48 sheet, k = column * 3 + row. The same
// order places glyph 4 at cell (1,1) and glyph 2 at cell (0,2) in a sheet two columns wide and
// three rows high. Only strips, colours, dark and two blacks carry the "!" of a warning.
void TSheetChecksTest::findings_data()
{
    QTest::addColumn<TPictureMaker>("sheet");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("clean sheet") << Maker([] { return MonoCells(4, 3, 8, 16, Distinct); }) << 8 << 16 << QStringList();
    QTest::newRow("clean 32-bit sheet, unused byte set") << Maker([] {
        return SheetFixtures::TrueColour(
            32, 48, pf32bit, [](int x, int y) { return DistinctColour((x / 8) * 3 + y / 16, x % 8, y % 16); });
    }) << 8 << 16 << QStringList();
    // The picture is 20 by 40. Ignored are 4 columns over 40 rows plus 16 by 8 below, 160 + 128 =
    // 288 pixels, first met at cell (2,0), pixel 16,0.
    QTest::newRow("strips right and below that the conversion ignores")
        << Maker([] { return Cells(2, 2, 8, 16, DistinctColour, 4, 8); }) << 8 << 16
        << QStringList{"!strips 288 at -1 (2,0) pixel 16,0"};
    // 16 by 35: 16 * 3 = 48 pixels below, first at pixel 0,32.
    QTest::newRow("strip below only") << Maker([] { return Cells(2, 2, 8, 16, DistinctColour, 0, 3); }) << 8 << 16
                                      << QStringList{"!strips 48 at -1 (0,2) pixel 0,32"};
    // A picture 4 wide holds no 8-wide cell, so all 4 * 16 = 64 pixels are ignored.
    QTest::newRow("cell wider than the picture") << Maker([] { return MonoCells(1, 1, 4, 16, Distinct); }) << 8 << 16
                                                 << QStringList{"!strips 64 at -1 (0,0) pixel 0,0"};
    // The grey sits in glyph 4 (cell 1,1) and glyph 2 (cell 0,2): raster
    // order meets glyph 4 first, the conversion glyph 2.
    QTest::newRow("anti-aliased edge: grey pixels count as 1") << Maker([] {
        return Cells(2, 3, 8, 16, [](int k, int x, int y) {
            if ((k == 4 && x == 3 && y == 0) || (k == 2 && x == 6 && y == 9) || (k == 2 && x == 7 && y == 9))
                return RGB(40, 40, 40);
            return DistinctColour(k, x, y);
        });
    }) << 8 << 16 << QStringList{"!colours 3 at 2 (0,2) pixel 6,41", "!dark 3 at 2 (0,2) pixel 6,41"};
    // Two dark greys in glyph 1: the one further down is the commoner.
    QTest::newRow("dark pixels of two colours in one glyph: the first in reading order") << Maker([] {
        return Cells(1, 2, 8, 16, [](int k, int x, int y) {
            if (k == 1 && y == 3 && x == 5)
                return RGB(30, 30, 30);
            if (k == 1 && y == 9 && x < 4)
                return RGB(20, 20, 20);
            return DistinctColour(k, x, y);
        });
    }) << 8 << 16 << QStringList{"!colours 4 at 1 (0,1) pixel 5,19", "!dark 5 at 1 (0,1) pixel 5,19"};
    QTest::newRow("near-black background: every glyph all 1") << Maker([] {
        return Cells(2, 2, 8, 16, [](int k, int x, int y) { return Distinct(k, x, y) ? clWhite : RGB(12, 10, 8); });
    }) << 8 << 16 << QStringList{"!dark 444 at 0 (0,0) pixel 0,0", "empty 4 at 0 (0,0) pixel 0,0"};
    QTest::newRow("a pixel of channel value 1 is no black") << Maker([] {
        return Cells(2, 1, 8, 16,
            [](int k, int x, int y) { return k == 1 && x == 0 && y == 0 ? RGB(0, 0, 1) : DistinctColour(k, x, y); });
    }) << 8 << 16 << QStringList{"!colours 3 at 1 (1,0) pixel 8,0", "!dark 1 at 1 (1,0) pixel 8,0"};
    QTest::newRow("red glyphs among white: a third colour, no dark pixel") << Maker([] {
        return Cells(
            2, 2, 8, 16, [](int k, int x, int y) { return Distinct(k, x, y) ? (k == 3 ? clRed : clWhite) : clBlack; });
    }) << 8 << 16 << QStringList{"!colours 3 at 3 (1,1) pixel 11,19"};
    // Entry 2 looks black but is not; entry 3, as dark, is never used.
    QTest::newRow("palette with two blacks, only one exact") << Maker([] {
        return SheetFixtures::Indexed(
            16, 32, pf8bit, {clBlack, clWhite, RGB(20, 20, 20), RGB(30, 0, 0)}, [](int x, int y) {
                const int k = (x / 8) * 2 + y / 16;
                if (k == 3 && x % 8 == 5 && y % 16 == 2)
                    return 2u;
                return Distinct(k, x % 8, y % 16) ? 1u : 0u;
            });
    }) << 8 << 16
                                                             << QStringList{"!colours 3 at 3 (1,1) pixel 13,18",
                                                                    "!dark 1 at 3 (1,1) pixel 13,18",
                                                                    "!two blacks 1 at 3 (1,1) pixel 13,18"};
    QTest::newRow("unused near-black palette entry is no fault") << Maker([] {
        return SheetFixtures::Indexed(16, 32, pf4bit, {clBlack, clWhite, RGB(20, 20, 20)},
            [](int x, int y) { return Distinct((x / 8) * 2 + y / 16, x % 8, y % 16) ? 1u : 0u; });
    }) << 8 << 16 << QStringList();
    // No entry is exact black, so all background pixels count as "1" and both glyphs come out all
    // 1 and empty.
    QTest::newRow("palette of two dark entries, neither exact black") << Maker([] {
        return SheetFixtures::Indexed(
            16, 16, pf1bit, {RGB(5, 5, 5), clWhite}, [](int x, int y) { return Distinct(x / 8, x % 8, y) ? 1u : 0u; });
    }) << 8 << 16 << QStringList{"!dark 240 at 0 (0,0) pixel 0,0", "empty 2 at 0 (0,0) pixel 0,0"};
    QTest::newRow("empty glyphs, all 0 and all 1") << Maker([] {
        return MonoCells(3, 2, 8, 16, [](int k, int x, int y) {
            // Glyph 2 is all 0 and glyph 5 all 1. Both count as empty, and the first in glyph
            // order is glyph 2 at cell (1,0).
            return k == 2 ? false : k == 5 ? true : Distinct(k, x, y);
        });
    }) << 8 << 16 << QStringList{"empty 2 at 2 (1,0) pixel 8,0"};
    // Glyph 3 (cell 1,1) repeats glyph 1 (cell 0,1); glyph 4 repeats it too.
    QTest::newRow("duplicate glyphs, first pair in glyph order") << Maker([] {
        // The count is the number of copies, 2 here (glyphs 3 and 4). The finding is placed at the
        // first copy, not at glyph 1.
        return MonoCells(3, 2, 8, 16, [](int k, int x, int y) { return Distinct(k == 3 || k == 4 ? 1 : k, x, y); });
    }) << 8 << 16 << QStringList{"duplicates 2 at 3 (1,1) pixel 8,16"};
    QTest::newRow("empty glyphs are no duplicates") << Maker([] {
        // Glyphs 3, 4 and 5 are alike but empty: they are reported as empty only.
        return MonoCells(3, 2, 8, 16, [](int k, int x, int y) { return k >= 3 ? false : Distinct(k, x, y); });
    }) << 8 << 16 << QStringList{"empty 3 at 3 (1,1) pixel 8,16"};
    QTest::newRow("a glyph one pixel off is no duplicate") << Maker([] {
        return MonoCells(
            2, 1, 8, 16, [](int k, int x, int y) { return Distinct(0, x, y) != (k == 1 && x == 7 && y == 14); });
    }) << 8 << 16 << QStringList();
    // Cells of 9 pixels: rows of a cell span byte edges of the one-bit rows.
    QTest::newRow("odd cell width on a one-bit sheet") << Maker([] {
        // Column 8 of every cell stays 0 and glyph 5 repeats glyph 0. It is found at cell (2,1),
        // pixel 18,16.
        return MonoCells(3, 2, 9, 16, [](int k, int x, int y) { return x < 8 && Distinct(k == 5 ? 0 : k, x, y); });
    }) << 9 << 16 << QStringList{"duplicates 1 at 5 (2,1) pixel 18,16"};
    // Glyph 5 repeats 1 and glyph 4 repeats 2; glyph 6 repeats 1 too. The
    // first copy in glyph order is 4.
    QTest::newRow("two sets of copies: the first copy in glyph order") << Maker([] {
        return MonoCells(4, 2, 8, 16, [](int k, int x, int y) {
            // Copies are glyphs 4, 5 and 6, so the count is 3 and the first copy is glyph 4 at
            // pixel 16,0.
            return Distinct(k == 5 || k == 6 ? 1 : k == 4 ? 2 : k, x, y);
        });
    }) << 8 << 16 << QStringList{"duplicates 3 at 4 (2,0) pixel 16,0"};
    // An empty picture gives a strip warning with count 0 and no cell.
    QTest::newRow("empty picture") << Maker([] { return std::make_unique<TPicture>(); }) << 8 << 16
                                   << QStringList{"!strips 0 at -1 (-1,-1) pixel 0,0"};
    QTest::newRow("the sample sheet: 34 empty cells, the 32 below the space, the space and 127")
        << Maker(SheetFixtures::SampleSheet) << 8 << 16 << QStringList{"empty 34 at 0 (0,0) pixel 0,0"};
}

void TSheetChecksTest::findings()
{
    QFETCH(TPictureMaker, sheet);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QStringList, expected);

    const std::shared_ptr<TPicture> picture = sheet();
    // Runs the checks with the cell size from the row.
    const TSheetReport report = TSheetChecks::Run(picture->AsBitmap(), std::uint32_t(x), std::uint32_t(y));
    QCOMPARE(Summary(report), expected);
    // HasWarning must hold exactly when some expected line carries the "!" mark.
    QCOMPARE(report.HasWarning(), expected.join('\n').contains('!'));
}

// The sentences the findings carry, in report order.
void TSheetChecksTest::texts_data()
{
    QTest::addColumn<TPictureMaker>("sheet");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("strips")
        << Maker([] { return Cells(2, 2, 8, 16, DistinctColour, 4, 8); })
        << QStringList{
               "The cells do not fill the picture; ignored: the 4 pixel columns on the right and the 8 pixel rows at the bottom"};
    QTest::newRow("one dark pixel, one empty glyph")
        << Maker([] {
               return Cells(2, 1, 8, 16, [](int k, int x, int y) {
                   return k == 1 ? (x == 0 && y == 0 ? RGB(9, 9, 9) : clBlack) : DistinctColour(k, x, y);
               });
           })
        << QStringList{"The cells hold 3 colours, but a glyph has two: black is \"0\" and every other colour \"1\"",
               "1 pixel looks black but is not pure black and counts as \"1\" (a sign of smoothed edges or a JPEG round trip)"};
    QTest::newRow("two blacks, copies")
        << Maker([] {
               return SheetFixtures::Indexed(
                   24, 16, pf8bit, {clBlack, clWhite, RGB(20, 20, 20), RGB(0, 30, 0)}, [](int x, int y) {
                       // Three glyphs of one shape with inks of entries 2, 3 and 1. Since every
                       // non-black entry is "1", glyphs 1 and 2 copy glyph 0. The entries that
                       // look black are 0, 2 and 3, and only 0 is exact black.
                       return Distinct(0, x % 8, y) ? (x < 8 ? 2u : x < 16 ? 3u : 1u) : 0u;
                   });
           })
        << QStringList{"The cells hold 4 colours, but a glyph has two: black is \"0\" and every other colour \"1\"",
               "18 pixels look black but are not pure black and count as \"1\" (a sign of smoothed edges or a JPEG round trip)",
               "The palette has 3 entries that look black, but only entry 0 is exact black: pixels of entries 2, 3 count as \"1\"",
               "2 glyphs are exact copies of an earlier one; the first: glyph 1 repeats glyph 0"};
}

void TSheetChecksTest::texts()
{
    QFETCH(TPictureMaker, sheet);
    QFETCH(QStringList, expected);

    const std::shared_ptr<TPicture> picture = sheet();
    const TSheetReport report = TSheetChecks::Run(picture->AsBitmap(), 8, 16);
    QStringList texts;
    for (const TSheetFinding& finding : report.Findings)
        texts << QString::fromStdString(finding.Text);
    QCOMPARE(texts, expected);
}

// The rows show the layout rule: columns = width / x and rows = height / y, with the remainders
// ignored. For 100 by 40 in 8 by 16 that is 12 columns (4 over) and 2 rows (8 over).
void TSheetChecksTest::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("below");

    QTest::newRow("128 x 128 in 8 x 16") << 128 << 128 << 8 << 16 << 16 << 8 << 0 << 0;
    QTest::newRow("100 x 40 in 8 x 16") << 100 << 40 << 8 << 16 << 12 << 2 << 4 << 8;
    // With no whole column the rows are 0 too, but IgnoredBelow is still 40 % 16 = 8.
    QTest::newRow("no whole column: no rows either") << 4 << 40 << 8 << 16 << 0 << 0 << 4 << 8;
    // 65535 is the largest cell size. The picture is 20 wide, so all 20 columns are ignored.
    QTest::newRow("65535 wide cell") << 20 << 20 << 65535 << 1 << 0 << 0 << 20 << 0;
}

void TSheetChecksTest::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, right);
    QFETCH(int, below);

    const auto picture = SheetFixtures::TrueColour(width, height, pf24bit, [](int, int) { return clWhite; });
    const TSheetReport report = TSheetChecks::Run(picture->AsBitmap(), std::uint32_t(x), std::uint32_t(y));
    QCOMPARE(report.Width, width);
    QCOMPARE(report.Height, height);
    QCOMPARE(int(report.CellColumns), columns);
    QCOMPARE(int(report.CellRows), rows);
    QCOMPARE(report.IgnoredRight, right);
    QCOMPARE(report.IgnoredBelow, below);
    QCOMPARE(report.Glyphs(), std::uint64_t(columns) * std::uint64_t(rows));
}

// The accepted forms are decimal and '$' hexadecimal with leading blanks, from 1 to 65535. Each
// refusal must produce the message given for its row.
void TSheetChecksTest::cellSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");

    QTest::newRow("decimal") << "8" << 8 << QString();
    QTest::newRow("leading blanks and hex") << "  $10" << 16 << QString();
    QTest::newRow("largest") << "65535" << 65535 << QString();
    QTest::newRow("zero") << "0" << 0 << "Division by zero";
    QTest::newRow("too large") << "65536" << 0 << "'65536' is not a valid cell size: use 0 to 65535";
    QTest::newRow("negative") << "-8" << 0 << "'-8' is not a valid cell size: use 0 to 65535";
    QTest::newRow("trailing blank") << "8 " << 0 << "'8 ' is not a valid integer value";
    QTest::newRow("empty") << "" << 0 << "'' is not a valid integer value";
}

void TSheetChecksTest::cellSize()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QString, error);

    // A parse that succeeds must belong to a row with no error. A parse that throws must produce
    // exactly the row's message.
    try {
        QCOMPARE(int(TSheetChecks::CellSize(text.toStdString())), size);
        QVERIFY(error.isEmpty());
    } catch (const EPlatformError& failure) {
        QCOMPARE(QString::fromLatin1(failure.what()), error);
    }
}

QTEST_APPLESS_MAIN(TSheetChecksTest)
#include "tst_SheetChecks.moc"

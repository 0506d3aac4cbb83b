// The cell-size guess on sheets of the kinds users bring: the sample sheet,
// unifont-like planes, small glyphs with gaps, ruled grids, and sheets where
// no size can be told.

#include "GlyphSheets.h"
#include "PictureMakers.h"
#include "SheetFixtures.h"
#include "TBitmap.h"
#include "TCellSizeGuess.h"

#include <QtTest>

#include <memory>

using namespace GlyphSheets;

namespace {

// Unifont's mix: half-width glyphs in the left half of a 16 x 16 cell,
// full-width ones drawn twice as wide; two rows of margin above.
bool UnifontInk(int k, int x, int y)
{
    if (y < 2 || y >= 16)
        return false;
    const int glyph = 33 + k % 94;
    if (Noise(unsigned(k), 0, 0, 3) == 0)
        return x < 8 && SampleInk(glyph, x, y - 2 + 2);
    return SampleInk(glyph, x / 2, y - 2 + 2) || SampleInk(glyph + 1, x / 2, y - 1);
}

// The benchmark's plane: a blank frame round strokes of random dots.
bool FramedDotsInk(int k, int x, int y)
{
    if (x == 0 || y == 0 || x == 15 || y == 15)
        return false;
    return Noise(unsigned(k), unsigned(x), unsigned(y), 8) < 3;
}

// A 5 x 7 dot-matrix glyph in a 6 x 8 cell: one blank column and row.
bool DotMatrixInk(int k, int x, int y)
{
    return x < 5 && y < 7 && Noise(unsigned(k), unsigned(x), unsigned(y), 2) == 0;
}

// Sample glyphs in 9 x 17 cells whose first column and row are a grey rule.
TColor RuledColour(int k, int x, int y)
{
    if (x == 0 || y == 0)
        return RGB(128, 128, 128);
    return SampleInk(32 + k % 95, x - 1, y - 1) ? clWhite : clBlack;
}

} // namespace

class TCellSizeGuessTest : public QObject {
    Q_OBJECT

private slots:
    void guess_data();
    void guess();
};

void TCellSizeGuessTest::guess_data()
{
    QTest::addColumn<TPictureMaker>("sheet");
    // 0 x 0: no guess, and the reason holds the text below.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("reason");

    QTest::newRow("sample sheet, 8 x 16") << Maker(SheetFixtures::SampleSheet) << 8 << 16 << QString();
    QTest::newRow("unifont-like plane, half and full width")
        << Maker([] { return MonoCells(32, 16, 16, 16, UnifontInk); }) << 16 << 16 << QString();
    QTest::newRow("unifont-like plane, dots in a blank frame")
        << Maker([] { return MonoCells(32, 32, 16, 16, FramedDotsInk); }) << 16 << 16 << QString();
    QTest::newRow("5 x 7 glyphs with one-pixel gaps")
        << Maker([] { return MonoCells(20, 8, 6, 8, DotMatrixInk); }) << 6 << 8 << QString();
    QTest::newRow("grid of separator lines")
        << Maker([] { return Cells(16, 6, 9, 17, RuledColour); }) << 9 << 17 << QString();
    QTest::newRow("black ink on white") << Maker([] {
        return MonoCells(16, 6, 8, 16, [](int k, int x, int y) { return !SampleInk(32 + k, x, y); });
    }) << 8 << 16 << QString();
    QTest::newRow("strip one glyph high")
        << Maker([] { return MonoCells(40, 1, 8, 16, [](int k, int x, int y) { return SampleInk(33 + k, x, y); }); })
        << 8 << 16 << QString();
    QTest::newRow("ignored strip right and below") << Maker([] {
        return Cells(
            12, 6, 8, 16, [](int k, int x, int y) { return SampleInk(33 + k, x, y) ? clWhite : clBlack; }, 5, 3);
    }) << 8 << 16 << QString();

    QTest::newRow("JPEG round trip: noise on ink and background") << Maker([] {
        return Cells(16, 6, 8, 16, [](int k, int x, int y) {
            const unsigned n = Noise(unsigned(k), unsigned(x), unsigned(y), 24);
            return SampleInk(32 + k, x, y) ? RGB(231 + n, 240 - n, 235) : RGB(n, n / 2, 20 - n % 20);
        });
    }) << 8 << 16 << QString();
    // Known wrong: two narrow glyphs side by side in every cell look like
    // cells of half the width.
    QTest::newRow("wrong: two glyphs per 16 x 16 cell are taken for 8 x 16 cells") << Maker([] {
        return MonoCells(
            16, 6, 16, 16, [](int k, int x, int y) { return SampleInk(33 + (2 * k + x / 8) % 94, x % 8, y); });
    }) << 8 << 16 << QString();

    QTest::newRow("wrong: two rows of 16 x 16 glyphs are taken for one row of 16 x 32 cells")
        << Maker([] { return MonoCells(16, 2, 16, 16, UnifontInk); }) << 16 << 32 << QString();
    QTest::newRow("two cell rows are too few to tell the height")
        << Maker([] { return MonoCells(16, 2, 8, 16, [](int k, int x, int y) { return SampleInk(33 + k, x, y); }); })
        << 0 << 0 << QStringLiteral("height");
    QTest::newRow("blank picture") << Maker([] { return MonoCells(8, 8, 8, 16, [](int, int, int) { return false; }); })
                                   << 0 << 0 << QStringLiteral("no ink");
    QTest::newRow("one glyph alone") << Maker([] {
        return MonoCells(1, 1, 64, 64, [](int, int x, int y) { return x > 20 && x < 40 && y > 10; });
    }) << 0 << 0 << QStringLiteral("repeats");
    QTest::newRow("random dots everywhere") << Maker([] {
        return MonoCells(1, 1, 256, 256, [](int, int x, int y) { return Noise(7, unsigned(x), unsigned(y), 2) == 0; });
    }) << 0 << 0 << QStringLiteral("repeats");
    QTest::newRow("empty picture") << Maker([] { return std::make_unique<TPicture>(); }) << 0 << 0
                                   << QStringLiteral("empty");
}

void TCellSizeGuessTest::guess()
{
    QFETCH(TPictureMaker, sheet);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, reason);

    const std::shared_ptr<TPicture> picture = sheet();
    const TCellSizeGuess::TResult result = TCellSizeGuess::Run(picture->AsBitmap());
    QCOMPARE(result.Found, x != 0);
    QCOMPARE(int(result.X), x);
    QCOMPARE(int(result.Y), y);
    if (!reason.isEmpty())
        QVERIFY2(QString::fromStdString(result.Reason).contains(reason), result.Reason.c_str());
}

QTEST_APPLESS_MAIN(TCellSizeGuessTest)
#include "tst_CellSizeGuess.moc"

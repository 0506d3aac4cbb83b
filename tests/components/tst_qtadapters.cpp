// Where the platform's colours and bitmaps meet Qt's: colours both ways, the
// two bitmap images and their one-bit rules, and the paint-entry guard.
#include "QtAdapters.h"

#include "TBitmap.h"
#include "TSysColors.h"

#include <QtTest>

#include <stdexcept>

// Each private slot is one test; a slot ending in _data supplies the rows, and the slot with the
// same name without the suffix runs once per row.
class TQtAdaptersTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void colours_data();
    void colours();
    void imageOfEachPixelFormat_data();
    void imageOfEachPixelFormat();
    void oneBitRules_data();
    void oneBitRules();
    void emptyBitmap();
    void paintGuard();
};

void TQtAdaptersTest::cleanup()
{
    // Runs after every test function. It undoes the clBtnFace entry that colours and oneBitRules
    // write into the system colour table, so it cannot leak into later tests.
    TSysColors::Reset();
}

void TQtAdaptersTest::colours_data()
{
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QColor>("qt");
    QTest::newRow("red") << TColor(RGB(255, 0, 0)) << QColor(255, 0, 0);
    QTest::newRow("mixed") << TColor(RGB(1, 2, 3)) << QColor(1, 2, 3);
    // clBtnFace is not a literal colour. It resolves through the TSysColors table, which colours()
    // sets to 9,8,7 before converting, so this row checks the table lookup.
    QTest::newRow("system colour through the table") << clBtnFace << QColor(9, 8, 7);
}

void TQtAdaptersTest::colours()
{
    QFETCH(TColor, color);
    QFETCH(QColor, qt);
    // The table is indexed by the low byte of the system colour constant. The entry must be set
    // before any conversion, or clBtnFace resolves to the reset value.
    TSysColors::Set(int(clBtnFace & 0xFF), RGB(9, 8, 7));
    QCOMPARE(ToQColor(color), qt);
    // The result is compared with ColorToRGB(color) rather than with color, because a system
    // colour comes back from Qt as its resolved RGB value, not as the system constant.
    QCOMPARE(FromQColor(qt), ColorToRGB(color));
    QCOMPARE(QColor(ToQRgb(ColorToRGB(color))), qt);
}

void TQtAdaptersTest::imageOfEachPixelFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("1 bit") << int(pf1bit);
    QTest::newRow("4 bits") << int(pf4bit);
    QTest::newRow("8 bits") << int(pf8bit);
    QTest::newRow("24 bits") << int(pf24bit);
    QTest::newRow("32 bits") << int(pf32bit);
}

void TQtAdaptersTest::imageOfEachPixelFormat()
{
    // Both images show every pixel in the bitmap's own colours.
    QFETCH(int, format);
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat(format));
    // 37 is not a multiple of 8, so a one-bit row ends five bits into its fifth byte, and a 4-bit
    // row ends on half a byte.
    bitmap.SetSize(37, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            bitmap.SetPixel(x, y, (x + y) % 3 ? clWhite : clBlack);
    const QImage image = ToImage(bitmap);
    const QImage rgb = ToRgbImage(bitmap, TOneBitColours::Palette());
    QCOMPARE(image.size(), QSize(37, 5));
    QCOMPARE(rgb.size(), QSize(37, 5));
    QCOMPARE(rgb.format(), QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            const TColor c = bitmap.Pixel(x, y);
            // The expected colour is read back from the bitmap, so the check holds for whatever
            // colour the format stored.
            const QColor want(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
            QCOMPARE(image.pixelColor(x, y), want);
            QCOMPARE(rgb.pixelColor(x, y), want);
        }
}

void TQtAdaptersTest::oneBitRules_data()
{
    QTest::addColumn<bool>("fromPalette");
    QTest::addColumn<QColor>("zero");
    QTest::addColumn<QColor>("one");
    // The picture's table is red (0) and blue (1).
    QTest::newRow("palette colours") << true << QColor(255, 0, 0) << QColor(0, 0, 255);
    // The device rule gives 0 the first colour (green) and 1 the second, clBtnFace, which the
    // table maps to 9,8,7.
    QTest::newRow("device colours: text and background") << false << QColor(0, 128, 0) << QColor(9, 8, 7);
}

void TQtAdaptersTest::oneBitRules()
{
    QFETCH(bool, fromPalette);
    QFETCH(QColor, zero);
    QFETCH(QColor, one);
    TSysColors::Set(int(clBtnFace & 0xFF), RGB(9, 8, 7));
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf1bit);
    bitmap.SetPalette({RGB(255, 0, 0), RGB(0, 0, 255)});
    bitmap.SetSize(11, 2);
    // Written by the one-bit rule: white sets 1, any other colour 0.
    for (int x = 0; x < 11; ++x) {
        // Row 0 sets bit 1 at odd x, and row 1 is the inverse, so each column holds both bit
        // values.
        bitmap.SetPixel(x, 0, x % 2 ? clWhite : clBlack);
        bitmap.SetPixel(x, 1, x % 2 ? clBlack : clWhite);
    }
    const TOneBitColours rule
        = fromPalette ? TOneBitColours::Palette() : TOneBitColours::Device(RGB(0, 128, 0), clBtnFace);
    const QImage image = ToRgbImage(bitmap, rule);
    for (int x = 0; x < 11; ++x) {
        // Example: at x = 3 row 0 is white, so bit 1 shows `one`; at x = 4 it is black, so bit 0
        // shows `zero`.
        QCOMPARE(image.pixelColor(x, 0), x % 2 ? one : zero);
        QCOMPARE(image.pixelColor(x, 1), x % 2 ? zero : one);
    }
}

void TQtAdaptersTest::emptyBitmap()
{
    TBitmap bitmap;
    // A default bitmap has no size, and both conversions give a null image for it.
    QVERIFY(ToImage(bitmap).isNull());
    QVERIFY(ToRgbImage(bitmap, TOneBitColours::Palette()).isNull());
}

void TQtAdaptersTest::paintGuard()
{
    // What a paint throws is reported, never thrown further; a paint that
    // succeeds reports nothing.
    QStringList reports;
    const auto report = [&reports](const std::exception& error) { reports << QString::fromUtf8(error.what()); };
    // Nothing throws here, so nothing is reported and the third argument goes unused.
    GuardPaint([] {}, report, "unknown");
    QCOMPARE(reports, QStringList());
    GuardPaint([] { throw std::runtime_error("broken paint"); }, report, "unknown");
    // An int is not a std::exception, so the report carries the third argument's text instead of
    // what().
    GuardPaint([] { throw 42; }, report, "Unknown error while painting");
    // Reports arrive in the order of the failing paints, one per failure.
    QCOMPARE(reports, QStringList({"broken paint", "Unknown error while painting"}));
}

QTEST_MAIN(TQtAdaptersTest)
#include "tst_qtadapters.moc"

// Block copies between drawing surfaces and the bitmap operations that the
// tiled background builds on.
#include "RasterOps.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TColor.h"
#include "TPackedRow.h"
#include "TPixelRows.h"
#include "TSysColors.h"

#include <QtTest>

#include <string>

namespace {

// Any name other than "1", "8" or "32", "24" included, gives 24 bits per pixel.
TPixelFormat FormatOf(const QString& name)
{
    if (name == "1")
        return pf1bit;
    if (name == "8")
        return pf8bit;
    if (name == "32")
        return pf32bit;
    return pf24bit;
}

TColor Letter(const QString& letter)
{
    // Only the first character counts; its Latin-1 byte is looked up by TPixelRows::ColorOf.
    return TPixelRows::ColorOf(letter.toLatin1().at(0));
}

QString Text(const TBitmap& bitmap)
{
    // Renders the bitmap as one letter per pixel, with rows joined by '/' as in "KKAM/KKSW".
    return QString::fromStdString(TPixelRows::Text(TPixelRows::Read(bitmap)));
}

void Fill(TBitmap& bitmap, const QString& rows, TPixelFormat format = pf24bit)
{
    // Fills the bitmap from letter rows in the given format, 24 bits when none is given.
    TPixelRows::Fill(bitmap, TPixelRows::Rows(rows.toStdString()), format);
}

} // namespace

class TestRasterOps : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function, so each test starts from TSysColors::Reset.
    void init() { TSysColors::Reset(); }

    void bitBltRules_data();
    void bitBltRules();
    void bitBltCutsAtBothBounds();
    void bitBltOntoItselfOverlapping();
    void bitBltRefusesUnknownOperation();
    void bitBltTakesOneBitPixelsByTheirWhite_data();
    void bitBltTakesOneBitPixelsByTheirWhite();
    void deviceColoursReturnTheOldValue();

    void drawingFiresTheBitmapsNotification();
    void assignMakesAnIndependentCopy();
    void monochrome_data();
    void monochrome();
    void transparentColor_data();
    void transparentColor();
};

void TestRasterOps::bitBltRules_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sourceFormat");
    QTest::addColumn<quint32>("sourceBk");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QString>("destFormat");
    QTest::addColumn<quint32>("destBk");
    QTest::addColumn<quint32>("destText");
    QTest::addColumn<quint32>("rop");
    QTest::addColumn<QString>("expected");

    // T serves as the source's background colour, so in a colour-to-mono copy only T pixels arrive
    // as white.
    const quint32 T = TPixelRows::ColorOf('T');
    // Colour to one bit: the source's background colour is white, all else black.
    QTest::newRow("colour to mono, copy") << "RTWK"
                                          << "24" << T << "WWWW"
                                          << "1" << clWhite << clBlack << SRCCOPY << "KWKK";
    QTest::newRow("colour to mono, white background") << "RTWK"
                                                      << "24" << quint32(clWhite) << "KKKK"
                                                      << "1" << clWhite << clBlack << SRCCOPY << "KKWK";
    // The source "RTWT" becomes KWKW in one bit, and ANDed with WWKK that gives KWKK, because only
    // white over white stays white.
    QTest::newRow("colour to mono, AND") << "RTWT"
                                         << "24" << T << "WWKK"
                                         << "1" << clWhite << clBlack << SRCAND << "KWKK";
    QTest::newRow("32-bit colour to mono") << "TRKT"
                                           << "32" << T << "KKKK"
                                           << "1" << clWhite << clBlack << SRCCOPY << "WKKW";
    // After the reset the button-highlight colour resolves to white, so here the white source
    // pixels are the ones taken as background.
    QTest::newRow("system background colour resolved") << "RWKW"
                                                       << "24" << quint32(clBtnHighlight) << "KKKK"
                                                       << "1" << clWhite << clBlack << SRCCOPY << "KWKW";
    // The palette-relative flag is dropped before comparing, so T still matches T.
    QTest::newRow("palette-relative background colour") << "RTKT"
                                                        << "24" << (T | clPaletteRelative) << "KKKK"
                                                        << "1" << clWhite << clBlack << SRCCOPY << "KWKW";
    // One bit to colour: white takes the destination's background colour,
    // black its text colour.
    QTest::newRow("mono to colour, copy") << "WKWK"
                                          << "1" << clWhite << "BBBB"
                                          << "24" << Letter("R") << Letter("G") << SRCCOPY << "RGRG";
    // White arrives as black and black as white; ANDed with RGBW, that gives K, G, K and W.
    QTest::newRow("mono to colour, AND with black background") << "WKWK"
                                                               << "1" << clWhite << "RGBW"
                                                               << "24" << clBlack << clWhite << SRCAND << "KGKW";
    // Between one-bit surfaces the bits are copied as they are, whatever the background and text
    // colours.
    QTest::newRow("mono to mono ignores the colours") << "WKKW"
                                                      << "1" << Letter("R") << "KKWW"
                                                      << "1" << Letter("G") << Letter("B") << SRCCOPY << "WKKW";
    QTest::newRow("mono AND mono") << "WKKW"
                                   << "1" << clWhite << "WWKK"
                                   << "1" << clWhite << clBlack << SRCAND << "WKKK";
    // The colours are ANDed channel by channel: white keeps the destination's colour and black
    // gives black.
    QTest::newRow("colour AND colour") << "RYWK"
                                       << "24" << clWhite << "WGAW"
                                       << "24" << clWhite << clBlack << SRCAND << "RGAK";
    QTest::newRow("colour into a palette bitmap") << "RGBK"
                                                  << "24" << clWhite << "WWWW"
                                                  << "8" << clWhite << clBlack << SRCCOPY << "RGBK";
}

void TestRasterOps::bitBltRules()
{
    QFETCH(QString, source);
    QFETCH(QString, sourceFormat);
    QFETCH(quint32, sourceBk);
    QFETCH(QString, dest);
    QFETCH(QString, destFormat);
    QFETCH(quint32, destBk);
    QFETCH(quint32, destText);
    QFETCH(quint32, rop);
    QFETCH(QString, expected);

    TBitmap from;
    TBitmap to;
    Fill(from, source, FormatOf(sourceFormat));
    Fill(to, dest, FormatOf(destFormat));
    SetBkColor(from.Canvas()->Handle(), sourceBk);
    SetBkColor(to.Canvas()->Handle(), destBk);
    SetTextColor(to.Canvas()->Handle(), destText);
    const QString before = Text(from);

    // The whole source goes to the corner of the destination; the source must come out unchanged
    // and the destination must keep its format.
    QVERIFY(BitBlt(to.Canvas()->Handle(), 0, 0, from.Width(), from.Height(), from.Canvas()->Handle(), 0, 0, rop));
    QCOMPARE(Text(to), expected);
    QCOMPARE(Text(from), before);
    QCOMPARE(to.PixelFormat(), FormatOf(destFormat));
}

void TestRasterOps::bitBltCutsAtBothBounds()
{
    TBitmap from;
    TBitmap to;
    Fill(from, "RGB/YAM/NSW");
    Fill(to, "KKKK/KKKK/KKKK");
    const HDC dc = to.Canvas()->Handle();
    // From (1, 1) of the source to (2, 1): only 2 x 2 pixels exist on both sides.
    QVERIFY(BitBlt(dc, 2, 1, 5, 5, from.Canvas()->Handle(), 1, 1, SRCCOPY));
    QCOMPARE(Text(to), QString("KKKK/KKAM/KKSW"));
    // Negative positions move both corners alike.
    Fill(to, "KKKK/KKKK/KKKK");
    // Destination (-1, -1) moves the source corner to (1, 1) and the destination corner to (0, 0),
    // leaving a 2 x 2 copy.
    QVERIFY(BitBlt(dc, -1, -1, 3, 3, from.Canvas()->Handle(), 0, 0, SRCCOPY));
    QCOMPARE(Text(to), QString("AMKK/SWKK/KKKK"));
    // Nothing to copy is no failure.
    QVERIFY(BitBlt(dc, 10, 10, 3, 3, from.Canvas()->Handle(), 0, 0, SRCCOPY));
    // A zero width copies nothing and still returns true.
    QVERIFY(BitBlt(dc, 0, 0, 0, 3, from.Canvas()->Handle(), 0, 0, SRCCOPY));
    QCOMPARE(Text(to), QString("AMKK/SWKK/KKKK"));
}

void TestRasterOps::bitBltOntoItselfOverlapping()
{
    TBitmap bitmap;
    Fill(bitmap, "RGBK");
    const HDC dc = bitmap.Canvas()->Handle();
    // The copy works as if the source were read before any write: moving right by one gives RRGB,
    // not RRRR.
    QVERIFY(BitBlt(dc, 1, 0, 3, 1, dc, 0, 0, SRCCOPY));
    QCOMPARE(Text(bitmap), QString("RRGB"));
    // Moving the first three pixels of RRGB left by one gives RGBB.
    QVERIFY(BitBlt(dc, 0, 0, 3, 1, dc, 1, 0, SRCCOPY));
    QCOMPARE(Text(bitmap), QString("RGBB"));
}

void TestRasterOps::bitBltRefusesUnknownOperation()
{
    TBitmap from;
    TBitmap to;
    Fill(from, "RG");
    Fill(to, "KK");
    // An operation code the copy does not take, and a null destination or source handle, all
    // return false and leave the destination as it was.
    QVERIFY(!BitBlt(to.Canvas()->Handle(), 0, 0, 2, 1, from.Canvas()->Handle(), 0, 0, 0x00660046));
    QVERIFY(!BitBlt(nullptr, 0, 0, 2, 1, from.Canvas()->Handle(), 0, 0, SRCCOPY));
    QVERIFY(!BitBlt(to.Canvas()->Handle(), 0, 0, 2, 1, nullptr, 0, 0, SRCCOPY));
    QCOMPARE(Text(to), QString("KK"));
}

void TestRasterOps::bitBltTakesOneBitPixelsByTheirWhite_data()
{
    // Index 1 counts as white when its colour is white or when index 0 is not white; otherwise
    // index 0 does. So "WK" makes index 0 white, while "WW" and "RG" make it index 1.
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("toColour");
    QTest::addColumn<QString>("toMono");

    // The source holds index 0, then index 1. White arrives as the
    // destination's background colour (red), black as its text colour (green).
    QTest::newRow("black, white") << "KW"
                                  << "GR"
                                  << "KW";
    QTest::newRow("white first") << "WK"
                                 << "RG"
                                 << "WK";
    QTest::newRow("white first, then a colour") << "WR"
                                                << "RG"
                                                << "WK";
    QTest::newRow("white twice") << "WW"
                                 << "GR"
                                 << "KW";
    QTest::newRow("no white: index 1 counts as white") << "RG"
                                                       << "GR"
                                                       << "KW";
}

void TestRasterOps::bitBltTakesOneBitPixelsByTheirWhite()
{
    QFETCH(QString, palette);
    QFETCH(QString, toColour);
    QFETCH(QString, toMono);

    TBitmap from;
    from.SetPixelFormat(pf1bit);
    from.SetSize(2, 1);
    from.SetPalette({Letter(palette.left(1)), Letter(palette.mid(1, 1))});
    // Only pixel 1 is set to index 1; pixel 0 keeps index 0.
    TPackedRow<1>::Set(from.ScanLine(0), 1, 1);

    TBitmap colour;
    Fill(colour, "BB");
    SetBkColor(colour.Canvas()->Handle(), Letter("R"));
    SetTextColor(colour.Canvas()->Handle(), Letter("G"));
    QVERIFY(BitBlt(colour.Canvas()->Handle(), 0, 0, 2, 1, from.Canvas()->Handle(), 0, 0, SRCCOPY));
    // In colour, the white index arrives as the background colour (red) and the other as the text
    // colour (green).
    QCOMPARE(Text(colour), toColour);

    TBitmap mono;
    Fill(mono, "KK", pf1bit);
    QVERIFY(BitBlt(mono.Canvas()->Handle(), 0, 0, 2, 1, from.Canvas()->Handle(), 0, 0, SRCCOPY));
    QCOMPARE(Text(mono), toMono);
}

void TestRasterOps::deviceColoursReturnTheOldValue()
{
    TBitmap bitmap;
    const HDC dc = bitmap.Canvas()->Handle();
    QCOMPARE(GetBkColor(dc), clWhite);
    QCOMPARE(dc->TextColor(), clBlack);
    // Each setter returns the colour that was in place before; a surface starts with a white
    // background and black text.
    QCOMPARE(SetBkColor(dc, clBtnHighlight), clWhite);
    // Kept as set; resolved only when a copy uses it.
    QCOMPARE(GetBkColor(dc), clBtnHighlight);
    QCOMPARE(SetTextColor(dc, clRed), clBlack);
    QCOMPARE(dc->TextColor(), clRed);
    // A bitmap's surface keeps its colours across Assign.
    TBitmap other;
    // Assign replaces the bitmap's picture but not the colours of its surface.
    bitmap.Assign(&other);
    QCOMPARE(GetBkColor(bitmap.Canvas()->Handle()), clBtnHighlight);
}

void TestRasterOps::drawingFiresTheBitmapsNotification()
{
    TBitmap surface;
    TBitmap other;
    Fill(surface, "KKKK");
    Fill(other, "WWWW");
    int surfaceChanges = 0;
    int otherChanges = 0;
    surface.OnChange = [&] { ++surfaceChanges; };
    other.OnChange = [&] { ++otherChanges; };

    // OnChange fires once for each copy drawn into the bitmap, whatever the operation.
    QVERIFY(BitBlt(surface.Canvas()->Handle(), 0, 0, 4, 1, other.Canvas()->Handle(), 0, 0, SRCCOPY));
    QCOMPARE(surfaceChanges, 1);
    QVERIFY(BitBlt(surface.Canvas()->Handle(), 1, 0, 2, 1, other.Canvas()->Handle(), 0, 0, SRCAND));
    QCOMPARE(surfaceChanges, 2);
    // Device colours are no drawing, and the source of a copy is untouched.
    SetBkColor(surface.Canvas()->Handle(), clRed);
    SetTextColor(surface.Canvas()->Handle(), clRed);
    QCOMPARE(surfaceChanges, 2);
    QCOMPARE(otherChanges, 0);
}

void TestRasterOps::assignMakesAnIndependentCopy()
{
    TBitmap source;
    Fill(source, "RGB/KWY", pf8bit);
    source.SetTransparentColor(Letter("G"));
    int changes = 0;
    TBitmap copy;
    copy.OnChange = [&] { ++changes; };
    // Assign fires the copy's OnChange once and copies size, format, palette, palette handle,
    // transparent colour and pixels.
    copy.Assign(&source);
    QCOMPARE(changes, 1);
    QCOMPARE(copy.Width(), 3);
    QCOMPARE(copy.Height(), 2);
    QCOMPARE(copy.PixelFormat(), pf8bit);
    QCOMPARE(copy.Palette(), source.Palette());
    QCOMPARE(copy.PaletteHandle(), source.PaletteHandle());
    QVERIFY(copy.HasTransparentColor());
    QCOMPARE(copy.TransparentColor(), source.TransparentColor());
    QCOMPARE(Text(copy), QString("RGB/KWY"));

    // Drawing on the copy, also through its device context, leaves the source.
    copy.SetPixel(0, 0, clBlack);
    TBitmap white;
    Fill(white, "WWW");
    QVERIFY(BitBlt(copy.Canvas()->Handle(), 0, 1, 3, 1, white.Canvas()->Handle(), 0, 0, SRCCOPY));
    // SetPixel made the first pixel black and the copy whited out the second row; neither reached
    // the source.
    QCOMPARE(Text(copy), QString("KGB/WWW"));
    QCOMPARE(Text(source), QString("RGB/KWY"));
}

void TestRasterOps::monochrome_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("mono");

    // Only pure white stays white and every other colour turns black: WRK/TWS becomes WKK/KWK.
    QTest::newRow("true colour") << "WRK/TWS"
                                 << "24"
                                 << "WKK/KWK";
    QTest::newRow("palette") << "WRK/YWG"
                             << "8"
                             << "WKK/KWK";
    QTest::newRow("32-bit") << "KWW/WKW"
                            << "32"
                            << "KWW/WKW";
}

void TestRasterOps::monochrome()
{
    QFETCH(QString, picture);
    QFETCH(QString, format);
    QFETCH(QString, mono);

    TBitmap bitmap;
    Fill(bitmap, picture, FormatOf(format));
    bitmap.SetMonochrome(true);
    QVERIFY(bitmap.Monochrome());
    QCOMPARE(bitmap.PixelFormat(), pf1bit);
    QCOMPARE(Text(bitmap), mono);
    // Turning monochrome off keeps the size and the black and white pixels.
    bitmap.SetMonochrome(false);
    QVERIFY(!bitmap.Monochrome());
    QCOMPARE(bitmap.Width(), 3);
    QCOMPARE(bitmap.Height(), 2);
    QCOMPARE(Text(bitmap), mono);

    // Almost white is not white.
    TBitmap nearWhite;
    Fill(nearWhite, "W");
    // 255, 255, 254 is one step off white in the last channel, and it still turns black.
    nearWhite.SetPixel(0, 0, RGB(255, 255, 254));
    nearWhite.SetMonochrome(true);
    QCOMPARE(nearWhite.Pixel(0, 0), clBlack);
}

void TestRasterOps::transparentColor_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("set");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<quint32>("expected");

    // Without a set colour the bottom-left pixel is used, here T from the second row; every
    // expected value has 0x02 in its top byte.
    QTest::newRow("bottom-left pixel") << "RG/TB"
                                       << "24" << false << 0u << 0x02BD8C84u;
    QTest::newRow("bottom-left of a palette picture") << "RG/YB"
                                                      << "8" << false << 0u << 0x0200FFFFu;
    // At one bit per pixel the result is white, even though every pixel is black.
    QTest::newRow("one bit per pixel: white") << "KK/KK"
                                              << "1" << false << 0u << 0x02FFFFFFu;
    QTest::newRow("set colour") << "RG/TB"
                                << "24" << true << quint32(clRed) << 0x020000FFu;
    // A set system colour comes back resolved: after the reset the button-face colour gives C0C0C0
    // under the 0x02 top byte.
    QTest::newRow("set system colour resolved") << "RG/TB"
                                                << "24" << true << quint32(clBtnFace) << 0x02C0C0C0u;
}

void TestRasterOps::transparentColor()
{
    QFETCH(QString, picture);
    QFETCH(QString, format);
    QFETCH(bool, set);
    QFETCH(quint32, color);
    QFETCH(quint32, expected);

    TBitmap bitmap;
    Fill(bitmap, picture, FormatOf(format));
    if (set)
        bitmap.SetTransparentColor(color);
    QCOMPARE(bitmap.TransparentColor(), expected);
}

QTEST_APPLESS_MAIN(TestRasterOps)
#include "tst_rasterops.moc"

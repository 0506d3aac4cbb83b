// The tiled background: derived bitmaps per mode, what a paint shows over
// its parent, the setters' rebuilds, the older switches and their warning.
#include "wiaTile.h"

#include "ModalBoxDriver.h"
#include "TPaintCounter.h"

#include "RasterOps.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TColor.h"
#include "TPixelRows.h"
#include "TSysColors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// Maps a one-character name to the colour TPixelRows uses for it. Pictures and expected results in
// these tests are written as rows of such letters.
TColor Letter(char letter)
{
    return TPixelRows::ColorOf(letter);
}

// Rows are slash-separated letters; for example, "RG/TB" is two rows of two pixels. The format
// defaults to 24 bits.
void Fill(TBitmap& bitmap, const QString& rows, TPixelFormat format = pf24bit)
{
    TPixelRows::Fill(bitmap, TPixelRows::Rows(rows.toStdString()), format);
}

// The inverse of Fill: reads a bitmap back as slash-separated letters, so a mismatch shows up as
// letters in the QCOMPARE output.
QString Text(const TBitmap& bitmap)
{
    return QString::fromStdString(TPixelRows::Text(TPixelRows::Read(bitmap)));
}

TColor ColorAt(const QImage& image, int x, int y)
{
    // Alpha is dropped, leaving only the three channels to compare with Letter values.
    const QRgb p = image.pixel(x, y);
    return RGB(unsigned(qRed(p)), unsigned(qGreen(p)), unsigned(qBlue(p)));
}

QColor ToQColor(TColor c)
{
    // Takes the channels straight from the value, with no system colour lookup.
    return QColor(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
}

// A parent in one plain colour.
std::unique_ptr<QWidget> PlainParent(TColor color, int width, int height)
{
    // With auto-fill and the Window role set, the parent paints its whole area in the colour, so
    // any pixel the tile leaves alone shows that colour.
    auto parent = std::make_unique<QWidget>();
    QPalette palette = parent->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    parent->setPalette(palette);
    parent->setAutoFillBackground(true);
    parent->resize(width, height);
    return parent;
}

void SetParentColor(QWidget& parent, TColor color)
{
    // Changes only the palette. The tests use it to see whether the tile picks up the new colour
    // at paint time or only at its next rebuild.
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    parent.setPalette(palette);
}

// A parent that paints a pattern of its own, different at every pixel nearby.
class TPatternParent : public QWidget {
public:
    // Each step in x changes red by 17 and each step in y changes green by 29, so a shifted,
    // missing or misplaced pixel shows a different colour from the one expected.
    static TColor PatternAt(int x, int y) { return RGB(unsigned(x * 17 + 3), unsigned(y * 29 + 5), 77); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Rebuilt on every paint at the widget's current size.
        QImage pattern(width(), height(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                pattern.setPixelColor(x, y, ToQColor(PatternAt(x, y)));
        QPainter painter(this);
        painter.drawImage(0, 0, pattern);
    }
};

QImage Shot(QWidget& widget)
{
    // grab renders the widget together with its children; converting to RGB32 gives pixels that
    // ColorAt can compare directly.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The process's address space in bytes.
std::uint64_t VirtualBytes()
{
    // Reads VmSize from the Linux /proc/self/status file. Returns 0 when the file cannot be opened
    // or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').front().toULongLong() * 1024;
    return 0;
}

// A tile whose compatibility warning is counted instead of shown.
class TCountingTile : public TwiaTile {
public:
    using TwiaTile::TwiaTile;
    // Counts warnings for this one instance, separately from the class-wide
    // TwiaTile::WarningCount.
    int Warnings = 0;

protected:
    // The override replaces the box, so a modal dialog never blocks the test, while still counting
    // each time the tile decides to warn.
    void ShowTileModeWarning() override { ++Warnings; }
};

} // namespace

class TestWiaTile : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function. WarningCount is static and outlives instances and tests, so
    // each test starts it at zero along with the system colour table.
    void init();

    void construction();
    void publishedProperties();

    void derivedBitmaps_data();
    void derivedBitmaps();
    void whiteFadeColorKeepsTheSilhouette();
    void fadedWithoutParentUsesButtonFace();
    void fadedKeepsTheParentColourOfTheLastRebuild();

    void aboutFormTiling();
    void pictureLargerThanTheControl();
    void nothingToTile_data();
    void nothingToTile();
    void transparentShowsTheParentBeneath();

    void imageTakesTheTransparentColour();
    void noImageHidesTheTilesUntilTheNextRebuild();
    void imageAssignedToItselfRebuilds();
    void changesOnThePictureObjectRebuild();
    void settersRebuild();
    void repaintRequests_data();
    void repaintRequests();
    void loadingOrderOfTheAboutForm();
    void palette_data();
    void palette();
    void paintErrorReportedAfterThePaint();

    void compatibility_data();
    void compatibility();
    void warningCountedOverAllInstances();
    void noWarningAtRunTimeOrWhileLoading();
    void warningBox();

    void alignClientFollowsTheParent();
};

void TestWiaTile::init()
{
    TSysColors::Reset();
    TwiaTile::WarningCount = 0;
}

void TestWiaTile::construction()
{
    TwiaTile tile;
    // A tile with no parent starts at the origin, 64 by 64.
    QCOMPARE(tile.geometry(), QRect(0, 0, 64, 64));
    QCOMPARE(tile.TileMode(), tmFaded);
    QCOMPARE(tile.TranColor(), clBlack);
    QCOMPARE(tile.FadeColor(), clBtnHighlight);
    QCOMPARE(tile.Align(), alClient);
    QVERIFY(tile.Image());
    QVERIFY(tile.Image()->Empty());
    QVERIFY(tile.TileBitmap().Empty());
    QVERIFY(tile.MaskBitmap().Empty());
    QVERIFY(!tile.autoFillBackground());
    // Neither flag is set, so Qt paints whatever lies beneath the tile before the tile's own
    // paint; the transparent tests depend on this.
    QVERIFY(!tile.testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(tile.ComponentState().Empty());
    static_assert(sizeof(TwiaTileMode) == 1);
    // Checked at compile time, so changing the size or the ordinals of the mode fails to build.
    static_assert(tmFaded == 0 && tmTransparent == 1 && tmNormal == 2);
}

void TestWiaTile::publishedProperties()
{
    const QMetaObject& meta = TwiaTile::staticMetaObject;
    QStringList names;
    // Starting at propertyOffset skips the inherited QObject and QWidget properties, leaving only
    // those TwiaTile declares, in declaration order.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    QCOMPARE(names, QStringList({"Image", "TranColor", "FadeColor", "Transparent", "Faded", "TileMode", "Align"}));
    // Transparent and Faded are derived from TileMode and are not stored; a saved form keeps
    // TileMode alone.
    QVERIFY(!meta.property(meta.indexOfProperty("Transparent")).isStored());
    QVERIFY(!meta.property(meta.indexOfProperty("Faded")).isStored());
    QVERIFY(meta.property(meta.indexOfProperty("TranColor")).isStored());

    TwiaTile tile;
    // Every stored-check is false while the property holds its default, and true once it differs.
    QVERIFY(!tile.IsImageStored());
    QVERIFY(!tile.IsFadeColorStored());
    QVERIFY(!tile.IsTileModeStored());
    QVERIFY(!tile.IsAlignStored());
    TBitmap picture;
    Fill(picture, "RG");
    tile.WriteImage(&picture);
    tile.WriteFadeColor(clRed);
    tile.WriteTileMode(tmNormal);
    tile.SetAlign(alNone);
    QVERIFY(tile.IsImageStored());
    QVERIFY(tile.IsFadeColorStored());
    QVERIFY(tile.IsTileModeStored());
    QVERIFY(tile.IsAlignStored());

    // Through the meta-object as a form's settings would go.
    QVERIFY(tile.setProperty("TileMode", QVariant::fromValue(tmTransparent)));
    QCOMPARE(tile.property("TileMode").value<TwiaTileMode>(), tmTransparent);
    // The number is used exactly as written and must survive the round trip through QVariant.
    QVERIFY(tile.setProperty("TranColor", QVariant::fromValue(TColor(45976708))));
    QCOMPARE(tile.property("TranColor").value<TColor>(), TColor(45976708));
    // The Image property is the same pointer Image() returns, not the bitmap passed to WriteImage.
    QCOMPARE(tile.property("Image").value<TBitmap*>(), tile.Image());
}

void TestWiaTile::derivedBitmaps_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("tranColor");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("tileRows");
    QTest::addColumn<QString>("maskRows");
    QTest::addColumn<bool>("maskMono");
    QTest::addColumn<QString>("colourTable");

    // The parent is aqua (A), the fade colour navy (N); T is the picture's
    // transparent colour, with the marker as a picture supplies it. A
    // colour table of two letters is given to a one-bit picture after its
    // pixels are set: its 0 (K) pixels show the first, its 1 (W) pixels
    // the second.
    const quint32 T = Letter('T') | clPaletteRelative;
    const QString picture = "RTGT/TBWK/KTRT";
    // In normal mode the tile is the picture unchanged, and the mask does not follow T; its only
    // white pixel sits where the picture has W.
    QTest::newRow("normal") << int(tmNormal) << T << picture << int(pf24bit) << picture << "KKKK/KKWK/KKKK" << true
                            << QString();
    // Each T pixel turns black in the tile and white in the mask, while the other pixels keep
    // their colour and are black in the mask. For example, "RTGT" becomes tile "RKGK" and mask
    // "KWKW".
    QTest::newRow("transparent") << int(tmTransparent) << T << picture << int(pf24bit) << "RKGK/KBWK/KKRK"
                                 << "KWKW/WKKK/KWKW" << true << QString();
    // T pixels take the parent's A and every other pixel takes the fade colour N. The mask is not
    // monochrome here.
    QTest::newRow("faded") << int(tmFaded) << T << picture << int(pf24bit) << "NANA/ANNN/NANA"
                           << "KWKW/WKKK/KWKW" << false << QString();
    // Y appears nowhere in the picture, so nothing is transparent and the mask is all black.
    QTest::newRow("transparent, colour absent") << int(tmTransparent) << quint32(Letter('Y')) << picture << int(pf24bit)
                                                << picture << "KKKK/KKKK/KKKK" << true << QString();
    QTest::newRow("faded, colour absent")
        << int(tmFaded) << quint32(Letter('Y')) << picture << int(pf24bit) << "NNNN/NNNN/NNNN"
        << "KKKK/KKKK/KKKK" << false << QString();
    // clBtnHighlight resolves through the table to white. The W pixel in row 1 is therefore the
    // transparent one, and the T pixels stay as they are.
    QTest::newRow("transparent, system colour")
        << int(tmTransparent) << quint32(clBtnHighlight) << picture << int(pf24bit) << "RTGT/TBKK/KTRT"
        << "KKKK/KKWK/KKKK" << true << QString();
    QTest::newRow("transparent, 32-bit") << int(tmTransparent) << T << picture << int(pf32bit) << "RKGK/KBWK/KKRK"
                                         << "KWKW/WKKK/KWKW" << true << QString();
    QTest::newRow("transparent, palette picture")
        << int(tmTransparent) << quint32(Letter('Y')) << "RYGY/YBWK" << int(pf8bit) << "RKGK/KBWK"
        << "KWKW/WKKK" << true << QString();
    // White with the marker makes every 1 pixel transparent; the 0 pixels are black anyway, so the
    // whole tile reads black.
    QTest::newRow("transparent, one bit, white")
        << int(tmTransparent) << quint32(clWhite | clPaletteRelative) << "WKKW/KWWK" << int(pf1bit) << "KKKK/KKKK"
        << "WKKW/KWWK" << true << QString();
    // Plain black makes the 0 pixels transparent, and the mask is the inverse of the picture.
    QTest::newRow("transparent, one bit, black")
        << int(tmTransparent) << quint32(clBlack) << "WKKW/KWWK" << int(pf1bit) << "WKKW/KWWK"
        << "KWWK/WKKW" << true << QString();
    QTest::newRow("faded, one bit") << int(tmFaded) << quint32(clWhite | clPaletteRelative) << "WKKW/KWWK"
                                    << int(pf1bit) << "ANNA/NAAN"
                                    << "WKKW/KWWK" << false << QString();
    QTest::newRow("normal, one bit") << int(tmNormal) << quint32(clWhite) << "WKKW/KWWK" << int(pf1bit) << "WKKW/KWWK"
                                     << "WKKW/KWWK" << true << QString();
    QTest::newRow("normal, one bit, colour table")
        << int(tmNormal) << quint32(clWhite | clPaletteRelative) << "WKKW/KWWK" << int(pf1bit) << "BRRB/RBBR"
        << "KKKK/KKKK" << true << "RB";
    QTest::newRow("transparent, one bit, colour table")
        << int(tmTransparent) << quint32(Letter('B')) << "WKKW/KWWK" << int(pf1bit) << "KRRK/RKKR"
        << "WKKW/KWWK" << true << "RB";
    QTest::newRow("transparent, one bit, colour table, other colour")
        << int(tmTransparent) << quint32(Letter('R') | clPaletteRelative) << "WKKW/KWWK" << int(pf1bit) << "BKKB/KBBK"
        << "KWWK/WKKW" << true << "RB";
    QTest::newRow("transparent, one bit, table with white")
        << int(tmTransparent) << quint32(clWhite | clPaletteRelative) << "WKKW/KWWK" << int(pf1bit) << "KGGK/GKKG"
        << "WKKW/KWWK" << true << "GW";
    QTest::newRow("faded, one bit, colour table")
        << int(tmFaded) << quint32(Letter('B')) << "WKKW/KWWK" << int(pf1bit) << "ANNA/NAAN"
        << "WKKW/KWWK" << false << "RB";
}

void TestWiaTile::derivedBitmaps()
{
    QFETCH(int, mode);
    QFETCH(quint32, tranColor);
    QFETCH(QString, picture);
    QFETCH(int, format);
    QFETCH(QString, tileRows);
    QFETCH(QString, maskRows);
    QFETCH(bool, maskMono);
    QFETCH(QString, colourTable);

    // The parent is larger than any picture in the table; only the first tile, at the origin, is
    // checked.
    auto parent = PlainParent(Letter('A'), 20, 20);
    TwiaTile tile(parent.get());
    tile.WriteFadeColor(Letter('N'));
    tile.WriteTileMode(TwiaTileMode(mode));
    TBitmap source;
    Fill(source, picture, TPixelFormat(format));
    if (!colourTable.isEmpty())
        source.SetPalette({Letter(colourTable[0].toLatin1()), Letter(colourTable[1].toLatin1())});
    // The picture is written before the transparent colour because WriteImage takes the picture's
    // own colour, which the row's colour then replaces.
    tile.WriteImage(&source);
    tile.WriteTranColor(tranColor);

    QCOMPARE(Text(tile.TileBitmap()), tileRows);
    QCOMPARE(Text(tile.MaskBitmap()), maskRows);
    // The mask is monochrome in normal and transparent modes and true colour in faded mode,
    // matching the maskMono column.
    QCOMPARE(tile.MaskBitmap().Monochrome(), maskMono);
    QCOMPARE(tile.TileBitmap().Width(), source.Width());
    QCOMPARE(tile.TileBitmap().Height(), source.Height());
    QCOMPARE(tile.MaskBitmap().Width(), source.Width());
    QCOMPARE(tile.MaskBitmap().Height(), source.Height());
    // The rebuild never touches the picture.
    QCOMPARE(Text(*tile.Image()), Text(source));
    QCOMPARE(tile.Image()->PixelFormat(), TPixelFormat(format));

    // What a paint shows of the first tile: the picture as it is, the tile
    // with the parent (A) beneath the mask's white, the silhouette.
    parent->show();
    const QImage shot = Shot(*parent);
    const QStringList shown = Text(source).split(u'/');
    const QStringList tiles = tileRows.split(u'/');
    const QStringList masks = maskRows.split(u'/');
    for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x) {
            // Normal shows the picture itself. Transparent shows the tile letter, or the parent's
            // A where the mask is white. Faded shows the tile, whose T pixels are already A.
            QChar want = tiles[y][x];
            if (mode == tmNormal)
                want = shown[y][x];
            else if (mode == tmTransparent && masks[y][x] == u'W')
                want = u'A';
            // For example, in the "transparent" row at (1,0) the mask is W, so A is wanted.
            const QChar got = QChar::fromLatin1(TPixelRows::LetterOf(ColorAt(shot, x, y)));
            if (got != want)
                QFAIL(qPrintable(QString("pixel %1,%2: %3 instead of %4").arg(x).arg(y).arg(got).arg(want)));
        }
    }
}

void TestWiaTile::whiteFadeColorKeepsTheSilhouette()
{
    // The default fade colour is white under the usual system colours.
    auto parent = PlainParent(Letter('A'), 20, 20);
    TwiaTile tile(parent.get());
    TBitmap source;
    Fill(source, "RTGT/TBWK");
    tile.WriteImage(&source);
    QCOMPARE(tile.TileMode(), tmFaded);
    // FadeColor returns clBtnHighlight itself; ColorToRGB resolves it through the reset table to
    // white.
    QCOMPARE(ColorToRGB(tile.FadeColor()), clWhite);
    // The picture's own transparent colour is T here, so the T pixels show the parent's A and
    // every other pixel shows the white fade colour.
    QCOMPARE(Text(tile.TileBitmap()), QString("WAWA/AWWW"));
}

void TestWiaTile::fadedWithoutParentUsesButtonFace()
{
    TwiaTile tile;
    tile.WriteFadeColor(Letter('N'));
    TBitmap source;
    Fill(source, "RTGT");
    tile.WriteImage(&source);
    tile.WriteTranColor(Letter('T'));
    // With no parent, T pixels take the colour the expected row writes as S, the button face,
    // instead of a parent colour.
    QCOMPARE(Text(tile.TileBitmap()), QString("NSNS"));
}

void TestWiaTile::fadedKeepsTheParentColourOfTheLastRebuild()
{
    auto parent = PlainParent(Letter('A'), 8, 2);
    TwiaTile tile(parent.get());
    tile.WriteFadeColor(Letter('N'));
    TBitmap source;
    Fill(source, "RTGT");
    tile.WriteImage(&source);
    tile.WriteTranColor(Letter('T'));
    parent->show();
    QCOMPARE(ColorAt(Shot(*parent), 1, 0), Letter('A'));

    // A new parent colour alone does not rebuild: the tile still holds A, and the shot keeps
    // showing A at (1,0) over the now magenta parent.
    SetParentColor(*parent, Letter('M'));
    QCOMPARE(Text(tile.TileBitmap()), QString("NANA"));
    QImage shot = Shot(*parent);
    QCOMPARE(ColorAt(shot, 1, 0), Letter('A'));
    QCOMPARE(ColorAt(shot, 0, 0), Letter('N'));

    // Rewriting the same transparent colour rebuilds (see settersRebuild) and picks up M. At
    // (5,1), the second tile's T pixel shows M as well.
    tile.WriteTranColor(tile.TranColor());
    QCOMPARE(Text(tile.TileBitmap()), QString("NMNM"));
    shot = Shot(*parent);
    QCOMPARE(ColorAt(shot, 1, 0), Letter('M'));
    QCOMPARE(ColorAt(shot, 5, 1), Letter('M'));
}

void TestWiaTile::aboutFormTiling()
{
    // 353 by 345 tiled in steps of 128 gives columns and rows at 0, 128 and 256. The last column
    // is 353 - 256 = 97 wide and the last row 345 - 256 = 89 tall.
    auto form = PlainParent(Letter('M'), 353, 345);
    TwiaTile tile(form.get());
    QCOMPARE(tile.geometry(), QRect(0, 0, 353, 345));
    TBitmap picture;
    picture.SetSize(128, 128);
    // Pixel (x,y) holds x, y and 50, so a tile drawn at the wrong offset breaks the modulo check
    // below.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            picture.SetPixel(x, y, RGB(unsigned(x), unsigned(y), 50));
    tile.WriteImage(&picture);
    tile.WriteTileMode(tmNormal);

    std::vector<QRect> expected;
    for (int y : {0, 128, 256})
        for (int x : {0, 128, 256})
            expected.emplace_back(x, y, x == 256 ? 97 : 128, y == 256 ? 89 : 128);
    // Tiles are listed row by row and clipped at the control's right and bottom edges.
    QCOMPARE(tile.TileRects(), expected);

    form->show();
    const QImage shot = Shot(*form);
    QCOMPARE(shot.size(), QSize(353, 345));
    int wrong = 0;
    for (int y = 0; y < 345; ++y)
        for (int x = 0; x < 353; ++x)
            if (ColorAt(shot, x, y) != RGB(unsigned(x % 128), unsigned(y % 128), 50))
                ++wrong;
    QCOMPARE(wrong, 0);
}

void TestWiaTile::pictureLargerThanTheControl()
{
    auto parent = PlainParent(Letter('M'), 64, 64);
    TwiaTile tile(parent.get());
    TBitmap picture;
    picture.SetSize(100, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            picture.SetPixel(x, y, RGB(unsigned(x), unsigned(y), 9));
    tile.WriteImage(&picture);
    tile.WriteTileMode(tmNormal);
    // A picture larger than the control gives one tile, clipped to the control and showing the
    // picture's top-left part.
    QCOMPARE(tile.TileRects(), std::vector<QRect>({QRect(0, 0, 64, 64)}));
    parent->show();
    const QImage shot = Shot(*parent);
    QCOMPARE(ColorAt(shot, 63, 63), RGB(63, 63, 9));
    QCOMPARE(ColorAt(shot, 0, 0), RGB(0, 0, 9));
}

void TestWiaTile::nothingToTile_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("designing");

    // An empty picture, a picture with no width and a picture with no height; each is tried at run
    // time and in the designer where the table lists it.
    QTest::newRow("no picture, run time") << 0 << 0 << false;
    QTest::newRow("no picture, designer") << 0 << 0 << true;
    QTest::newRow("no width, run time") << 0 << 5 << false;
    QTest::newRow("no width, designer") << 0 << 5 << true;
    QTest::newRow("no height, designer") << 5 << 0 << true;
}

void TestWiaTile::nothingToTile()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, designing);

    auto parent = PlainParent(Letter('A'), 30, 20);
    TwiaTile tile(parent.get());
    tile.SetAlign(alNone);
    tile.setGeometry(5, 4, 10, 8);
    // In the designer an empty tile fills its rectangle with clGray; at run time it draws nothing
    // and the parent shows through.
    tile.SetDesigning(designing);
    TBitmap picture;
    picture.SetSize(width, height);
    tile.WriteImage(&picture);
    QVERIFY(tile.TileRects().empty());
    // With no picture there is no palette, and 0 is returned.
    QCOMPARE(tile.GetPalette(), 0u);
    parent->show();
    const QImage shot = Shot(*parent);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = tile.geometry().contains(x, y);
            // For example, (5,4) lies inside the tile and gives clGray when designing; (4,4) lies
            // outside and gives A.
            const TColor want = inside && designing ? clGray : Letter('A');
            QCOMPARE(ColorAt(shot, x, y), want);
        }
    }
}

void TestWiaTile::transparentShowsTheParentBeneath()
{
    TPatternParent parent;
    parent.resize(24, 16);
    // A control drawn before the tile, beneath it.
    QWidget sibling(&parent);
    sibling.setGeometry(10, 0, 6, 16);
    QPalette palette = sibling.palette();
    palette.setColor(QPalette::Window, ToQColor(Letter('M')));
    sibling.setPalette(palette);
    sibling.setAutoFillBackground(true);

    TwiaTile tile(&parent);
    tile.SetAlign(alNone);
    tile.setGeometry(3, 2, 18, 11);
    const std::vector<std::string> rows = {"RTWT", "TBKT", "KTTS"};
    TBitmap picture;
    TPixelRows::Fill(picture, rows);
    tile.WriteImage(&picture);
    // WriteImage took the colour from the picture: K here, with the marker.
    QCOMPARE(tile.TranColor(), Letter('K') | clPaletteRelative);
    tile.WriteTranColor(Letter('T'));
    tile.WriteTileMode(tmTransparent);
    parent.show();

    const QImage shot = Shot(parent);
    for (int y = 0; y < parent.height(); ++y) {
        for (int x = 0; x < parent.width(); ++x) {
            TColor beneath = sibling.geometry().contains(x, y) ? Letter('M') : TPatternParent::PatternAt(x, y);
            TColor want = beneath;
            if (tile.geometry().contains(x, y)) {
                // Tiles start at the tile's origin (3,2) and repeat every 4 columns and 3 rows.
                // For example, (7,5) maps to rows[0][0], R.
                const char letter = rows[std::size_t((y - 2) % 3)][std::size_t((x - 3) % 4)];
                if (letter != 'T')
                    want = Letter(letter);
            }
            if (ColorAt(shot, x, y) != want)
                QFAIL(qPrintable(QString("pixel %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(ColorAt(shot, x, y), 6, 16, QChar('0'))
                                     .arg(want, 6, 16, QChar('0'))));
        }
    }
}

void TestWiaTile::imageTakesTheTransparentColour()
{
    TwiaTile tile;
    TBitmap picture;
    Fill(picture, "RGB/TKW");
    tile.WriteImage(&picture);
    // The same value in hexadecimal and in decimal; the decimal form is the one
    // loadingOrderOfTheAboutForm and publishedProperties write.
    QCOMPARE(tile.TranColor(), TColor(0x02BD8C84));
    QCOMPARE(tile.TranColor(), TColor(45976708));

    // A colour set on the picture wins over its pixels.
    picture.SetTransparentColor(clRed);
    tile.WriteImage(&picture);
    // A colour set on the picture is what WriteImage takes, with the marker added, and the tile's
    // own bitmap reports the same colour.
    QCOMPARE(tile.TranColor(), clRed | clPaletteRelative);
    QCOMPARE(tile.Image()->TransparentColor(), clRed | clPaletteRelative);
}

void TestWiaTile::noImageHidesTheTilesUntilTheNextRebuild()
{
    auto parent = PlainParent(Letter('A'), 8, 4);
    TwiaTile tile(parent.get());
    TBitmap picture;
    Fill(picture, "RGBK/KRGB");
    tile.WriteImage(&picture);
    tile.WriteTileMode(tmNormal);
    parent->show();
    QCOMPARE(ColorAt(Shot(*parent), 4, 2), Letter('R'));

    QSignalSpy rebuilt(&tile, &TwiaTile::Rebuilt);
    TBitmap* before = tile.Image();
    const TColor tranColor = tile.TranColor();
    // Keeps the picture object, its pixels and the transparent colour, and emits no Rebuilt. It
    // does empty the tile bitmap, so nothing is painted and the parent shows through.
    tile.WriteImage(nullptr);
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(tile.Image(), before);
    QCOMPARE(Text(*tile.Image()), QString("RGBK/KRGB"));
    QCOMPARE(tile.TranColor(), tranColor);
    QCOMPARE(tile.TileBitmap().Width(), 0);
    QCOMPARE(tile.TileBitmap().Height(), 0);
    QImage shot = Shot(*parent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(ColorAt(shot, x, y), Letter('A'));

    // Any rebuild, here from rewriting the same colour, brings the tiles back from the kept
    // picture; (4,2) is R from the second tile.
    tile.WriteTranColor(tranColor);
    QCOMPARE(rebuilt.count(), 1);
    shot = Shot(*parent);
    QCOMPARE(ColorAt(shot, 4, 2), Letter('R'));
    QCOMPARE(ColorAt(shot, 3, 3), Letter('B'));
}

void TestWiaTile::imageAssignedToItselfRebuilds()
{
    TwiaTile tile;
    TBitmap picture;
    Fill(picture, "RT/TG");
    tile.WriteImage(&picture);
    tile.WriteTranColor(clRed);
    QSignalSpy rebuilt(&tile, &TwiaTile::Rebuilt);
    // Passing the tile's own bitmap still rebuilds and takes the picture's colour again, replacing
    // the clRed written before.
    tile.WriteImage(tile.Image());
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(tile.TranColor(), Letter('T') | clPaletteRelative);
}

void TestWiaTile::changesOnThePictureObjectRebuild()
{
    auto parent = PlainParent(Letter('A'), 8, 8);
    TwiaTile tile(parent.get());
    tile.WriteTileMode(tmTransparent);
    TBitmap picture;
    Fill(picture, "RT/TG");
    tile.WriteImage(&picture);
    tile.WriteTranColor(Letter('T'));
    QSignalSpy rebuilt(&tile, &TwiaTile::Rebuilt);

    TBitmap dot;
    Fill(dot, "T");
    // Drawing on the picture's canvas from outside triggers a rebuild, and the new T at (0,0)
    // becomes transparent.
    QVERIFY(BitBlt(tile.Image()->Canvas()->Handle(), 0, 0, 1, 1, dot.Canvas()->Handle(), 0, 0, SRCCOPY));
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(Text(tile.TileBitmap()), QString("KK/KG"));
    QCOMPARE(Text(tile.MaskBitmap()), QString("WW/WK"));

    // Resizing the picture rebuilds too, and the tile follows the new width.
    tile.Image()->SetSize(3, 2);
    QCOMPARE(rebuilt.count(), 2);
    QCOMPARE(tile.TileBitmap().Width(), 3);
}

void TestWiaTile::settersRebuild()
{
    TwiaTile tile;
    TBitmap picture;
    Fill(picture, "RT");
    tile.WriteImage(&picture);
    QSignalSpy rebuilt(&tile, &TwiaTile::Rebuilt);

    // TileMode is the only setter here that skips an equal value; the colour setters and
    // WriteImage rebuild even when nothing changes.
    tile.WriteTileMode(tile.TileMode());
    QCOMPARE(rebuilt.count(), 0);
    tile.WriteTileMode(tmNormal);
    QCOMPARE(rebuilt.count(), 1);
    tile.WriteTranColor(tile.TranColor());
    QCOMPARE(rebuilt.count(), 2);
    tile.WriteFadeColor(tile.FadeColor());
    QCOMPARE(rebuilt.count(), 3);
    tile.WriteImage(&picture);
    QCOMPARE(rebuilt.count(), 4);
}

void TestWiaTile::repaintRequests_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("picture") << "picture" << true;
    QTest::newRow("drawing on the picture") << "draw" << true;
    QTest::newRow("transparent colour, same value") << "tranColor" << true;
    QTest::newRow("fade colour, same value") << "fadeColor" << true;
    QTest::newRow("mode") << "mode" << true;
    QTest::newRow("mode, same value") << "sameMode" << false;
    QTest::newRow("designing") << "designing" << true;
    QTest::newRow("no picture") << "none" << false;
}

void TestWiaTile::repaintRequests()
{
    QFETCH(QString, change);
    QFETCH(bool, repaints);
    auto parent = PlainParent(Letter('A'), 30, 20);
    TwiaTile tile(parent.get());
    TBitmap picture;
    Fill(picture, "RT/TG");
    tile.WriteImage(&picture);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    // The counter starts after the first paints settle, so only the change's own repaint is
    // counted.
    TPaintCounter counter(&tile);
    counter.Settle();
    if (change == "picture")
        tile.WriteImage(&picture);
    else if (change == "draw")
        QVERIFY(BitBlt(tile.Image()->Canvas()->Handle(), 0, 0, 1, 1, picture.Canvas()->Handle(), 1, 0, SRCCOPY));
    else if (change == "tranColor")
        tile.WriteTranColor(tile.TranColor());
    else if (change == "fadeColor")
        tile.WriteFadeColor(tile.FadeColor());
    else if (change == "mode")
        tile.WriteTileMode(tmNormal);
    else if (change == "sameMode")
        tile.WriteTileMode(tile.TileMode());
    else if (change == "designing")
        tile.SetDesigning(true);
    else
        tile.WriteImage(nullptr);
    QCOMPARE(counter.Repainted(repaints), repaints);
}

void TestWiaTile::loadingOrderOfTheAboutForm()
{
    auto form = PlainParent(Letter('A'), 353, 345);
    TwiaTile tile(form.get());
    QSignalSpy rebuilt(&tile, &TwiaTile::Rebuilt);
    TBitmap picture;
    Fill(picture, "RG/TB");
    // While loading, assigning into Image() does not take the picture's colour: TranColor stays at
    // its default black, so the saved colour written next is kept.
    tile.BeginLoading();
    tile.Image()->Assign(&picture);
    QCOMPARE(tile.TranColor(), clBlack);
    tile.WriteTranColor(45976708);
    tile.WriteTileMode(tmNormal);
    tile.Loaded();
    // The assignment and the two writes while loading leave three Rebuilt signals by the time
    // loading ends.
    QCOMPARE(rebuilt.count(), 3);
    QCOMPARE(Text(tile.TileBitmap()), QString("RG/TB"));
    QCOMPARE(tile.TranColor(), TColor(45976708));
}

void TestWiaTile::palette_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    for (int mode : {int(tmNormal), int(tmTransparent), int(tmFaded)}) {
        const QByteArray name = mode == tmNormal ? "normal" : mode == tmTransparent ? "transparent" : "faded";
        QTest::newRow("8 bits, " + name) << int(pf8bit) << mode;
        QTest::newRow("4 bits, " + name) << int(pf4bit) << mode;
        QTest::newRow("1 bit, " + name) << int(pf1bit) << mode;
        QTest::newRow("true colour, " + name) << int(pf24bit) << mode;
    }
}

void TestWiaTile::palette()
{
    // A palette picture's palette in every mode, though the derived bitmaps
    // of tmTransparent and tmFaded are true colour; none for true colour.
    QFETCH(int, format);
    QFETCH(int, mode);
    TwiaTile tile;
    QCOMPARE(tile.GetPalette(), 0u);
    tile.WriteTileMode(TwiaTileMode(mode));
    TBitmap picture;
    Fill(picture, "KW/WK", TPixelFormat(format));
    tile.WriteImage(&picture);
    const unsigned expected = tile.Image()->PaletteHandle();
    // A palette handle exists for every format but pf24bit, which gives 0.
    QCOMPARE(expected != 0, format != pf24bit);
    QCOMPARE(tile.GetPalette(), expected);
    // A rebuild in any mode keeps the picture's palette.
    tile.WriteTranColor(clWhite);
    QCOMPARE(tile.GetPalette(), expected);
    tile.WriteImage(nullptr);
    QCOMPARE(tile.GetPalette(), 0u);

    // A new picture brings its own palette.
    TBitmap other;
    Fill(other, "KW/WK", TPixelFormat(format));
    tile.WriteImage(&other);
    QCOMPARE(tile.GetPalette(), tile.Image()->PaletteHandle());
    if (format != pf24bit)
        QVERIFY(tile.GetPalette() != expected);
}

void TestWiaTile::paintErrorReportedAfterThePaint()
{
    // A paint that cannot get the memory for the picture's image: its report
    // comes after the paint, once, not from inside it.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("an address space limit cannot be set under AddressSanitizer");
#else
    QStringList reports;
    auto parent = PlainParent(Letter('A'), 40, 20);
    TwiaTile tile(parent.get());
    // The messages are collected to see when each one arrives relative to its paint.
    connect(&tile, &TwiaTile::PaintFailed, [&reports](const QString& message) { reports.append(message); });
    tile.WriteTileMode(tmNormal);
    TBitmap small;
    // A small picture first, so the first paint succeeds and reports nothing.
    Fill(small, "RG/BK", pf1bit);
    tile.WriteImage(&small);
    TBitmap picture;
    picture.SetPixelFormat(pf1bit);
    // Stored as bits the picture is small, but a 32-bit image of it takes 8192 * 8192 * 4 = 256
    // MiB.
    picture.SetSize(8192, 8192);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    QCoreApplication::processEvents();
    QCOMPARE(reports, QStringList());

    // An image of the picture takes 256 MiB; 64 MiB more are left.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_AS, &saved) == 0);
    rlimit limited = saved;
    // The limit is the current size plus 64 MiB, below the 256 MiB the image needs, so that
    // allocation fails.
    limited.rlim_cur = rlim_t(VirtualBytes() + (64u << 20));
    // The soft limit cannot be raised above a finite hard limit, so the test skips instead of
    // failing at setrlimit.
    if (saved.rlim_max != RLIM_INFINITY && limited.rlim_cur > saved.rlim_max)
        QSKIP("the address space limit is already lower");
    QVERIFY(setrlimit(RLIMIT_AS, &limited) == 0);
    tile.WriteImage(&picture);
    // repaint paints at once. The report is empty straight after it and appears only after
    // processEvents, never from inside the paint.
    tile.repaint();
    const QStringList duringPaint = reports;
    QCoreApplication::processEvents();
    const QStringList afterPaint = reports;
    tile.repaint();
    QCoreApplication::processEvents();
    const QStringList afterSecondPaint = reports;
    // The limit is restored before any comparison, so a failing QCOMPARE cannot leave the process
    // limited.
    setrlimit(RLIMIT_AS, &saved);
    QCOMPARE(duringPaint, QStringList());
    QCOMPARE(afterPaint, QStringList{"Out of system resources"});
    // A second failing paint adds no second report.
    QCOMPARE(afterSecondPaint.size(), 1);
#endif
}

void TestWiaTile::compatibility_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("value");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    for (int mode : {int(tmFaded), int(tmTransparent), int(tmNormal)}) {
        const QByteArray from = QByteArray::number(mode);
        // From any mode, Transparent true gives tmTransparent, Transparent false gives tmNormal,
        // and Faded true gives tmFaded.
        QTest::newRow("Transparent true from " + from) << "Transparent" << true << mode << int(tmTransparent);
        QTest::newRow("Transparent false from " + from) << "Transparent" << false << mode << int(tmNormal);
        QTest::newRow("Faded true from " + from) << "Faded" << true << mode << int(tmFaded);
    }
    // Faded false turns faded into transparent and leaves the other two modes unchanged.
    QTest::newRow("Faded false from faded") << "Faded" << false << int(tmFaded) << int(tmTransparent);
    QTest::newRow("Faded false from transparent") << "Faded" << false << int(tmTransparent) << int(tmTransparent);
    QTest::newRow("Faded false from normal") << "Faded" << false << int(tmNormal) << int(tmNormal);
}

void TestWiaTile::compatibility()
{
    QFETCH(QString, property);
    QFETCH(bool, value);
    QFETCH(int, before);
    QFETCH(int, after);

    TCountingTile tile;
    tile.WriteTileMode(TwiaTileMode(before));
    // setProperty goes through the property's write method, as loading a form would.
    QVERIFY(tile.setProperty(qPrintable(property), value));
    QCOMPARE(int(tile.TileMode()), after);
    QCOMPARE(tile.ReadTransparent(), after == tmTransparent);
    QCOMPARE(tile.ReadFaded(), after == tmFaded);
    QCOMPARE(tile.property("Transparent").toBool(), after == tmTransparent);
    QCOMPARE(tile.property("Faded").toBool(), after == tmFaded);
    // At run time no warning.
    QCOMPARE(tile.Warnings, 0);
}

void TestWiaTile::warningCountedOverAllInstances()
{
    TCountingTile first;
    TCountingTile second;
    TCountingTile third;
    const auto shown = [&] { return first.Warnings + second.Warnings + third.Warnings; };
    first.SetDesigning(true);
    second.SetDesigning(true);
    first.WriteTileMode(tmTransparent);

    // The mode stays, the warning comes all the same.
    QSignalSpy rebuilt(&first, &TwiaTile::Rebuilt);
    // Already transparent: the mode stays and nothing rebuilds, but in the designer the write
    // still warns.
    first.WriteTransparent(true);
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(shown(), 1);
    second.WriteFaded(false);
    QCOMPARE(shown(), 2);
    first.WriteFaded(true);
    QCOMPARE(shown(), 3);
    QCOMPARE(TwiaTile::WarningCount, 3);
    // After three warnings no instance warns again, and the switch itself still applies.
    second.WriteTransparent(false);
    first.WriteTransparent(true);
    QCOMPARE(shown(), 3);
    QCOMPARE(TwiaTile::WarningCount, 3);
    QCOMPARE(second.TileMode(), tmNormal);

    third.SetDesigning(true);
    // Even a tile that has just started designing stays silent, because the limit is counted
    // across every instance.
    third.WriteFaded(true);
    QCOMPARE(shown(), 3);
}

void TestWiaTile::noWarningAtRunTimeOrWhileLoading()
{
    TCountingTile tile;
    // Not designing, so neither switch warns.
    tile.WriteTransparent(true);
    tile.WriteFaded(false);
    QCOMPARE(tile.Warnings, 0);
    QCOMPARE(TwiaTile::WarningCount, 0);

    tile.SetDesigning(true);
    // Designing but loading: no warning, yet the writes still apply. Transparent false gives
    // normal, then Faded true gives faded.
    tile.BeginLoading();
    tile.WriteTransparent(false);
    tile.WriteFaded(true);
    QCOMPARE(tile.Warnings, 0);
    QCOMPARE(TwiaTile::WarningCount, 0);
    QCOMPARE(tile.TileMode(), tmFaded);

    tile.Loaded();
    // After Loaded, a designer write warns again.
    tile.WriteFaded(true);
    QCOMPARE(tile.Warnings, 1);
    QCOMPARE(TwiaTile::WarningCount, 1);
}

void TestWiaTile::warningBox()
{
    QWidget form;
    TwiaTile tile(&form);
    tile.SetDesigning(true);

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    bool seen = false;
    QMessageBox::StandardButtons standard;
    // Called for each modal widget shown. It ignores anything that is not a QMessageBox, records
    // the box's contents and closes it with Ok.
    TModalBoxDriver driver([&](QWidget* shown) {
        auto* box = qobject_cast<QMessageBox*>(shown);
        if (!box)
            return;
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        standard = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    // Run performs the write while the driver watches for the box; ClosedByForce being 0 shows the
    // click closed it.
    driver.Run([&] { tile.WriteTransparent(true); });

    QVERIFY(seen);
    QCOMPARE(driver.ClosedByForce(), 0);
    QCOMPARE(standard, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(title, QString("Warning"));
    QCOMPARE(text,
        QString("It is recommended that you use the TileMode property instead of the "
                "Transparent/Faded combination."));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(TwiaTile::WarningCount, 1);
    // The mode change still takes effect once the box is dismissed.
    QCOMPARE(tile.TileMode(), tmTransparent);
}

void TestWiaTile::alignClientFollowsTheParent()
{
    QWidget parent;
    parent.resize(200, 100);
    TwiaTile tile(&parent);
    // alClient fits the tile to its parent when it is constructed.
    QCOMPARE(tile.geometry(), QRect(0, 0, 200, 100));
    parent.show();
    parent.resize(300, 150);
    // Resizing the parent resizes the tile with it.
    QCOMPARE(tile.geometry(), QRect(0, 0, 300, 150));

    TwiaTile later;
    later.setParent(&parent);
    // A tile given its parent after construction is fitted at that moment.
    QCOMPARE(later.geometry(), QRect(0, 0, 300, 150));

    tile.SetAlign(alNone);
    parent.resize(120, 90);
    // With alNone the tile keeps its last geometry while the other tile keeps following the
    // parent.
    QCOMPARE(tile.geometry(), QRect(0, 0, 300, 150));
    QCOMPARE(later.geometry(), QRect(0, 0, 120, 90));
}

QTEST_MAIN(TestWiaTile)
#include "tst_wiatile.moc"

// The aspect-keeping picture view: where the picture goes for each size and
// setting, what a paint really shows, and when it repaints.
#include "ImageAspect.h"

#include "TPaintCounter.h"

#include "RasterOps.h"
#include "TBitmap.h"
#include "TCanvas.h"
#include "TPaletteDevice.h"
#include "TPicture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Window colour given to every fixture's parent. The view's Color follows it until SetColor is
// called (see colorFollowsParentUntilSet), so grabbed pixels outside the picture are expected in
// this colour.
const QColor FillOfParent(0x12, 0x34, 0x56);
// Matches the default colour of Plain, so pixels inside the picture rectangle are compared against
// it.
const QColor Red(255, 0, 0);

// A bitmap in one plain colour.
std::unique_ptr<TBitmap> Plain(int width, int height, TColor color = RGB(255, 0, 0), TPixelFormat format = pf24bit)
{
    // Each pixel is set one by one with SetPixel. Any later cost grows with width times height, so
    // the large sheet in largeSheetDrawsShrunk writes its scan lines directly instead.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, color);
    // Callers often write Show(*Plain(...)). That temporary is destroyed at the end of that
    // statement, before PictureRect or Grab is called.
    return bitmap;
}

// A view of the given client size in a parent of a known colour.
struct TViewFixture {
    // Declared before View, and owner of it through Qt's parent-child rule, so the view is
    // destroyed with the fixture.
    QWidget Parent;
    TImageAspect* View;

    // The parent is 20 pixels larger in each direction and the view sits at 10,10. The view's own
    // client area is exactly width by height, which Grab and PictureRect work in.
    TViewFixture(int width, int height)
    {
        // The palette is changed before the view is created, so the view starts with the parent's
        // colour already in place.
        QPalette palette = Parent.palette();
        palette.setColor(QPalette::Window, FillOfParent);
        Parent.setPalette(palette);
        Parent.resize(width + 20, height + 20);
        View = new TImageAspect(&Parent);
        View->setGeometry(10, 10, width, height);
    }

    // Goes through Picture().SetGraphic, the same path as an assignment from outside. The view has
    // to notice the change itself to refit and repaint.
    void Show(const TBitmap& bitmap) { View->Picture().SetGraphic(&bitmap); }
    // Renders only the view, so the image has the view's client size and its coordinates equal
    // PictureRect's.
    QImage Grab() { return View->grab().toImage(); }
};

// Stops at the first pixel that differs. An image with no pixels counts as all of the colour.
bool AllOf(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != color)
                return false;
    return true;
}

} // namespace

class TImageAspectTest : public QObject {
    Q_OBJECT

private slots:
    void construction();
    void storedSettings();
    void scaledSideRoundsHalfToEven_data();
    void scaledSideRoundsHalfToEven();
    void pictureRect_data();
    void pictureRect();
    void paintedPixels_data();
    void paintedPixels();
    void nothingPaintedBeforeFirstChange();
    void emptiedPictureFillsAll_data();
    void emptiedPictureFillsAll();
    void resizeRefits();
    void everyChangeRepaints();
    void repaintRequests_data();
    void repaintRequests();
    void pictureWriteCopies();
    void colorFollowsParentUntilSet();
    void paletteStep_data();
    void paletteStep();
    void paletteLogStaysSmall();
    void largeSheetDrawsShrunk();
    void activated_data();
    void activated();
    void pictureChangedSignal();
};

// A view with no parent: Color reports clWindow here, while the fixture's views report their
// parent's colour. Center and Stretch can also be read through Qt's property system by name.
void TImageAspectTest::construction()
{
    TImageAspect view;
    QCOMPARE(view.width(), 105);
    QCOMPARE(view.height(), 105);
    QVERIFY(view.Center());
    QVERIFY(view.Stretch());
    QVERIFY(view.TabStop());
    QVERIFY(!view.PictureSet());
    QCOMPARE(view.Picture().Graphic(), nullptr);
    QCOMPARE(view.Color(), clWindow);
    QCOMPARE(view.property("Center").toBool(), true);
    QCOMPARE(view.property("Stretch").toBool(), true);
}

void TImageAspectTest::storedSettings()
{
    TImageAspect view;
    // Center is written only when true, Stretch and TabStop only when false.
    QVERIFY(view.IsCenterStored());
    QVERIFY(!view.IsStretchStored());
    QVERIFY(!view.IsTabStopStored());
    QVERIFY(!view.IsColorStored());
    QVERIFY(!view.IsPictureStored());
    // Set through the property system, so the property setters have to apply the value the same
    // way SetCenter, SetStretch and SetTabStop do.
    view.setProperty("Center", false);
    view.setProperty("Stretch", false);
    view.setProperty("TabStop", false);
    QVERIFY(!view.IsCenterStored());
    QVERIFY(view.IsStretchStored());
    QVERIFY(view.IsTabStopStored());
    // TabStop false takes keyboard focus away entirely.
    QCOMPARE(view.focusPolicy(), Qt::NoFocus);
    // Setting the value the view already reports still leaves the colour unstored, while a
    // different colour makes it stored.
    view.SetColor(clWindow);
    QVERIFY(!view.IsColorStored());
    view.SetColor(clAqua);
    QVERIFY(view.IsColorStored());
    // Only asking for Bitmap() is enough to make the picture count as stored;
    // nothingPaintedBeforeFirstChange shows the same for PictureSet.
    view.Picture().Bitmap();
    QVERIFY(view.IsPictureStored());
}

// ScaledSide(limit, side, other) gives limit/side*other, rounded half to even. Each row name gives
// the exact quotient.
void TImageAspectTest::scaledSideRoundsHalfToEven_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("expected");
    // 79*103 = 8137 and 8137/206 = 39.5 exactly; the even neighbour is 40. pictureRect's tall case
    // reaches this same call.
    QTest::newRow("79/206*103 = 39.5") << 79 << 206 << 103 << 40;
    // 2.5 rounds down to the even 2, while 3.5 in the next row rounds up to 4, so plain rounding
    // up or down would fail one of the two.
    QTest::newRow("100/200*5 = 2.5") << 100 << 200 << 5 << 2;
    QTest::newRow("100/200*7 = 3.5") << 100 << 200 << 7 << 4;
    // 103*16/512 = 3.21875 gives 3, and 103/1000 = 0.103 in the next row gives 0. A scaled side
    // may be zero.
    QTest::newRow("103/512*16") << 103 << 512 << 16 << 3;
    QTest::newRow("103/1000*1") << 103 << 1000 << 1 << 0;
}

void TImageAspectTest::scaledSideRoundsHalfToEven()
{
    QFETCH(int, limit);
    QFETCH(int, side);
    QFETCH(int, other);
    QFETCH(int, expected);
    QCOMPARE(TImageAspect::ScaledSide(limit, side, other), expected);
}

void TImageAspectTest::pictureRect_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QRect>("expected");
    // A client of 103 by 79 is used by most rows. Stretch only shrinks a picture that is too large
    // and never enlarges a smaller one, as the first row shows.
    const QSize main(103, 79);
    // Centring offsets are truncated, not rounded: (103-80)/2 = 11.5 gives 11 and (79-40)/2 = 19.5
    // gives 19.
    QTest::newRow("fits: natural size, centred") << main << QSize(80, 40) << true << true << QRect(11, 19, 80, 40);
    // The width is too large, so the width becomes 103 and the height 103/256*64 = 25.75, rounded
    // to 26. The top is (79-26)/2 = 26.5, giving 26.
    QTest::newRow("too wide") << main << QSize(256, 64) << true << true << QRect(0, 26, 103, 26);
    QTest::newRow("very wide") << main << QSize(512, 16) << true << true << QRect(0, 38, 103, 3);
    // The width step first gives 103 by 103/128*256 = 206. That is still taller than 79, so the
    // height becomes 79 and the width 79/206*103 = 39.5, which rounds to 40. The left edge is
    // (103-40)/2 = 31.5, giving 31.
    QTest::newRow("too tall after the width test") << main << QSize(128, 256) << true << true << QRect(31, 0, 40, 79);
    QTest::newRow("2.5 goes to 2") << QSize(100, 100) << QSize(200, 5) << true << true << QRect(0, 49, 100, 2);
    QTest::newRow("3.5 goes to 4") << QSize(100, 100) << QSize(200, 7) << true << true << QRect(0, 48, 100, 4);
    // The height is 103/1000 = 0.103, rounded to 0, and the top is 79/2 = 39.5, giving 39. The
    // rectangle is empty but is still positioned.
    QTest::newRow("height becomes 0") << main << QSize(1000, 1) << true << true << QRect(0, 39, 103, 0);
    QTest::newRow("stretch, top left") << main << QSize(256, 64) << true << false << QRect(0, 0, 103, 26);
    // Without Stretch a larger picture is still centred. Negative offsets truncate toward zero:
    // (103-110)/2 = -3.5 gives -3 and (79-90)/2 = -5.5 gives -5.
    QTest::newRow("natural size, centred, larger") << main << QSize(110, 90) << false << true << QRect(-3, -5, 110, 90);
    QTest::newRow("natural size, centred, smaller") << main << QSize(80, 40) << false << true << QRect(11, 19, 80, 40);
    QTest::newRow("natural size, top left") << main << QSize(110, 90) << false << false << QRect(0, 0, 110, 90);
}

void TImageAspectTest::pictureRect()
{
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(bool, stretch);
    QFETCH(bool, center);
    QFETCH(QRect, expected);
    TViewFixture fixture(client.width(), client.height());
    fixture.View->SetStretch(stretch);
    fixture.View->SetCenter(center);
    fixture.Show(*Plain(picture.width(), picture.height()));
    QCOMPARE(fixture.View->PictureRect(), expected);
}

void TImageAspectTest::paintedPixels_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("natural size") << QSize(80, 40) << true << QRect(11, 19, 80, 40);
    QTest::newRow("shrunk") << QSize(256, 64) << true << QRect(0, 26, 103, 26);
    QTest::newRow("shrunk, rounded up") << QSize(128, 256) << true << QRect(31, 0, 40, 79);
    // A rectangle of zero height means no red pixel at all, and a default QRect contains no point.
    QTest::newRow("height 0") << QSize(1000, 1) << true << QRect();
    // The rectangle -3,-5,110,90 is clipped by the view, so every one of its 103 by 79 pixels is
    // red. Center keeps its default of true in this test.
    QTest::newRow("larger, not stretched") << QSize(110, 90) << false << QRect(0, 0, 103, 79);
}

void TImageAspectTest::paintedPixels()
{
    QFETCH(QSize, picture);
    QFETCH(bool, stretch);
    QFETCH(QRect, expected);
    TViewFixture fixture(103, 79);
    fixture.View->SetStretch(stretch);
    fixture.Show(*Plain(picture.width(), picture.height()));
    const QImage shot = fixture.Grab();
    QCOMPARE(shot.size(), QSize(103, 79));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // Every pixel is checked. On the first mismatch the test reports its position and
            // colour and stops.
            const QColor expectedColor = expected.contains(x, y) ? Red : FillOfParent;
            if (shot.pixelColor(x, y) != expectedColor)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(shot.pixelColor(x, y).name())));
        }
}

void TImageAspectTest::nothingPaintedBeforeFirstChange()
{
    TViewFixture fixture(103, 79);
    // Before any picture exists, and again after settings change, the view shows only its
    // background colour.
    QVERIFY(AllOf(fixture.Grab(), FillOfParent));
    fixture.View->SetCenter(false);
    fixture.View->SetStretch(false);
    QVERIFY(!fixture.View->PictureSet());
    QVERIFY(AllOf(fixture.Grab(), FillOfParent));
    // PictureSet turns true on this access alone, with no graphic assigned.
    fixture.View->Picture().Bitmap();
    QVERIFY(fixture.View->PictureSet());
}

void TImageAspectTest::emptiedPictureFillsAll_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::newRow("stretch") << true;
    QTest::newRow("no stretch") << false;
}

void TImageAspectTest::emptiedPictureFillsAll()
{
    QFETCH(bool, stretch);
    TViewFixture fixture(103, 79);
    fixture.View->SetStretch(stretch);
    // A picture is shown first, so the check after emptying proves the earlier pixels were painted
    // over.
    fixture.Show(*Plain(40, 30));
    QVERIFY(!AllOf(fixture.Grab(), FillOfParent));
    fixture.View->Picture().SetGraphic(nullptr);
    QVERIFY(AllOf(fixture.Grab(), FillOfParent));
}

void TImageAspectTest::resizeRefits()
{
    TViewFixture fixture(103, 79);
    fixture.Show(*Plain(256, 64));
    // The 256 by 64 picture is shrunk to 103 by 26 in a 103 by 79 client. After the resize it fits
    // at its natural size: (300-256)/2 = 22 and (100-64)/2 = 18.
    QCOMPARE(fixture.View->PictureRect(), QRect(0, 26, 103, 26));
    fixture.View->resize(300, 100);
    QCOMPARE(fixture.View->PictureRect(), QRect(22, 18, 256, 64));
    const QImage shot = fixture.Grab();
    QCOMPARE(shot.pixelColor(22, 18), Red);
    // 277 = 22+256-1 and 81 = 18+64-1 are the last pixels inside. The next two checks are the
    // first pixels outside, on the left and below.
    QCOMPARE(shot.pixelColor(277, 81), Red);
    QCOMPARE(shot.pixelColor(21, 18), FillOfParent);
    QCOMPARE(shot.pixelColor(22, 82), FillOfParent);
    fixture.View->resize(128, 128);
    // A 128 by 128 client again shrinks it: 128/256*64 = 32, and the top is (128-32)/2 = 48.
    QCOMPARE(fixture.View->PictureRect(), QRect(0, 48, 128, 32));
}

void TImageAspectTest::everyChangeRepaints()
{
    TViewFixture fixture(103, 79);
    // The parent is shown and exposed so that the view paints for real, not only when grabbed.
    fixture.Parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.Parent));
    fixture.Show(*Plain(40, 30, RGB(0, 0, 255)));
    // A 40 by 30 picture sits at 31,24, so 51,39 is inside it. QTRY_COMPARE keeps retrying until
    // the new picture shows.
    QTRY_COMPARE(fixture.Grab().pixelColor(51, 39), QColor(0, 0, 255));
    // Changed in place, through the picture's own bitmap.
    TBitmap& bitmap = fixture.View->Picture().Bitmap();
    // The size is changed on the picture's own bitmap without a new assignment, and PictureRect
    // still refits to the 80 by 40 centred position.
    bitmap.SetSize(80, 40);
    QCOMPARE(fixture.View->PictureRect(), QRect(11, 19, 80, 40));
    // 12,20 is bitmap pixel 1,1, inside the old 40 by 30 area, and is expected to keep its blue.
    // 71,54 is bitmap pixel 60,35 in the newly added area, expected black.
    QCOMPARE(fixture.Grab().pixelColor(12, 20), QColor(0, 0, 255));
    QCOMPARE(fixture.Grab().pixelColor(71, 54), QColor(0, 0, 0));
}

void TImageAspectTest::repaintRequests_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("picture assigned") << "assign" << true;
    QTest::newRow("picture written") << "write" << true;
    QTest::newRow("bitmap resized in place") << "resize bitmap" << true;
    QTest::newRow("drawn on in place") << "draw" << true;
    QTest::newRow("picture emptied") << "empty" << true;
    QTest::newRow("Center changed") << "center" << true;
    // Setting Center or Stretch to the value they already hold must not cause a repaint, while a
    // real change must.
    QTest::newRow("Center, same value") << "same center" << false;
    QTest::newRow("Stretch changed") << "stretch" << true;
    QTest::newRow("Stretch, same value") << "same stretch" << false;
    QTest::newRow("colour") << "colour" << true;
    // Returning to the parent's colour counts as a change only because repaintRequests first gives
    // the view its own colour, before counting starts.
    QTest::newRow("the parent's colour again") << "parent colour" << true;
    QTest::newRow("view resized") << "resize view" << true;
}

void TImageAspectTest::repaintRequests()
{
    QFETCH(QString, change);
    QFETCH(bool, repaints);
    TViewFixture fixture(103, 79);
    // Kept in a named variable so the bitmap outlives the whole test function.
    auto bitmap = Plain(40, 30, RGB(0, 0, 255));
    fixture.Show(*bitmap);
    fixture.Parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.Parent));
    // For this case the view is given its own colour before the counter exists. Going back to the
    // parent's colour is then a real change, not a repeat.
    if (change == "parent colour")
        fixture.View->SetColor(clAqua);
    TPaintCounter counter(fixture.View);
    counter.Settle();
    // Built before the change is made. It serves the write case through SetPicture and the draw
    // case, where BitBlt copies a 2 by 2 block from its bitmap onto the view's bitmap canvas. The
    // view then has to notice a change made only through that canvas handle.
    TPicture other;
    other.SetGraphic(Plain(8, 8).get());
    if (change == "assign")
        fixture.View->Picture().SetGraphic(Plain(20, 20).get());
    else if (change == "write")
        fixture.View->SetPicture(&other);
    else if (change == "resize bitmap")
        fixture.View->Picture().Bitmap().SetSize(50, 30);
    else if (change == "draw")
        QVERIFY(BitBlt(fixture.View->Picture().Bitmap().Canvas()->Handle(), 0, 0, 2, 2,
            other.Bitmap().Canvas()->Handle(), 0, 0, SRCCOPY));
    else if (change == "empty")
        fixture.View->Picture().SetGraphic(nullptr);
    else if (change == "center")
        fixture.View->SetCenter(false);
    else if (change == "same center")
        fixture.View->SetCenter(true);
    else if (change == "stretch")
        fixture.View->SetStretch(false);
    else if (change == "same stretch")
        fixture.View->SetStretch(true);
    else if (change == "colour")
        fixture.View->SetColor(clAqua);
    else if (change == "parent colour")
        fixture.View->SetParentColor(true);
    else
        fixture.View->resize(90, 60);
    // Repainted is passed the answer this row expects, and the comparison needs it to give that
    // same answer back.
    QCOMPARE(counter.Repainted(repaints), repaints);
}

void TImageAspectTest::pictureWriteCopies()
{
    TImageAspect view;
    TPicture source;
    source.SetGraphic(Plain(8, 4).get());
    view.SetPicture(&source);
    QVERIFY(view.PictureSet());
    // SetPicture copies the graphic rather than sharing it: the pointers differ, and emptying the
    // source afterwards leaves the view's 8-pixel width in place.
    QVERIFY(view.Picture().Graphic() != source.Graphic());
    QCOMPARE(view.Picture().Width(), 8);
    source.SetGraphic(nullptr);
    QCOMPARE(view.Picture().Width(), 8);
    // A null picture empties the view's own picture instead of being ignored.
    view.SetPicture(nullptr);
    QCOMPARE(view.Picture().Graphic(), nullptr);
}

void TImageAspectTest::colorFollowsParentUntilSet()
{
    TViewFixture fixture(50, 50);
    // Color reports the parent's Window colour, and follows later palette changes of the parent,
    // both in value and in the painted pixels.
    QCOMPARE(fixture.View->Color(), RGB(0x12, 0x34, 0x56));
    QPalette palette = fixture.Parent.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    fixture.Parent.setPalette(palette);
    QCOMPARE(fixture.View->Color(), RGB(0, 128, 0));
    QVERIFY(AllOf(fixture.Grab(), QColor(0, 128, 0)));
    // An explicit colour ends the following. clAqua paints as 0,255,255.
    fixture.View->SetColor(clAqua);
    QCOMPARE(fixture.View->Color(), clAqua);
    QVERIFY(AllOf(fixture.Grab(), QColor(0, 255, 255)));
}

void TImageAspectTest::paletteStep_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("expectSteps");
    // The palette steps happen only for a pf8bit bitmap while the view has focus. A true-colour
    // bitmap, or a view without focus, gives no steps for the view.
    QTest::newRow("palette bitmap, focus") << true << int(pf8bit) << true;
    QTest::newRow("palette bitmap, no focus") << false << int(pf8bit) << false;
    QTest::newRow("true colour, focus") << true << int(pf24bit) << false;
}

void TImageAspectTest::paletteStep()
{
    QFETCH(bool, focus);
    QFETCH(int, format);
    QFETCH(bool, expectSteps);
    TViewFixture fixture(103, 79);
    auto bitmap = Plain(20, 20, RGB(255, 0, 0), TPixelFormat(format));
    fixture.Show(*bitmap);
    // A second focusable widget, so that the no-focus case has somewhere to put the focus.
    QLineEdit other(&fixture.Parent);
    other.move(0, 0);
    fixture.Parent.show();
    // The window is made active first, because setFocus only takes effect in the active window.
    QApplication::setActiveWindow(&fixture.Parent);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.Parent));
    if (focus)
        fixture.View->setFocus();
    else
        other.setFocus();
    // Focus arrives through events, so the test waits for it.
    QTRY_COMPARE(fixture.View->hasFocus(), focus);
    // The bitmap's own palette, which the first step is expected to select.
    const unsigned handle = fixture.View->Picture().AsBitmap()->PaletteHandle();

    // The log is cleared and then one synchronous repaint is made, so only that paint's steps
    // remain.
    fixture.View->ClearPaletteLog();
    fixture.View->repaint();
    std::vector<TPaletteLog::TStep> steps;
    // The log may also hold steps for other surfaces, so only those of the view are kept.
    for (const auto& step : fixture.View->PaletteLog().Steps())
        if (step.Surface == fixture.View)
            steps.push_back(step);
    if (!expectSteps) {
        QVERIFY(steps.empty());
        return;
    }
    // The expected order is: the bitmap's palette selected without forcing background, then
    // realized, then the stock palette selected back with ForceBackground set.
    QVERIFY(handle != 0);
    QCOMPARE(steps.size(), std::size_t(3));
    QCOMPARE(steps[0].Kind, TPaletteLog::skSelect);
    QCOMPARE(steps[0].Palette, handle);
    QCOMPARE(steps[0].ForceBackground, false);
    QCOMPARE(steps[1].Kind, TPaletteLog::skRealize);
    QCOMPARE(steps[2].Kind, TPaletteLog::skSelect);
    QCOMPARE(steps[2].Palette, TPaletteDevice::StockPalette);
    QCOMPARE(steps[2].ForceBackground, true);
}

void TImageAspectTest::paletteLogStaysSmall()
{
    // Hundreds of paints with the palette step: the log keeps the latest
    // steps only, and the last paint's three are there in order.
    TViewFixture fixture(103, 79);
    auto bitmap = Plain(20, 20, RGB(255, 0, 0), pf8bit);
    fixture.Show(*bitmap);
    fixture.Parent.show();
    QApplication::setActiveWindow(&fixture.Parent);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.Parent));
    fixture.View->setFocus();
    QTRY_VERIFY(fixture.View->hasFocus());
    fixture.View->ClearPaletteLog();
    // Three hundred paints, each with the width cycling through 103 to 109 and each followed by a
    // synchronous repaint.
    for (int i = 0; i < 300; ++i) {
        fixture.View->resize(103 + i % 7, 79);
        fixture.View->repaint();
    }
    const auto& log = fixture.View->PaletteLog().Steps();
    QVERIFY(log.size() >= 3);
    // The log stays bounded by MaxSteps however many paints happen, and its newest steps are at
    // the end.
    QVERIFY(log.size() <= TPaletteLog::MaxSteps);
    const unsigned handle = fixture.View->Picture().AsBitmap()->PaletteHandle();
    // The last three entries must be the final paint's select, realize and restore, in that order.
    const auto last = log.end() - 3;
    QCOMPARE(last[0].Kind, TPaletteLog::skSelect);
    QCOMPARE(last[0].Palette, handle);
    QCOMPARE(last[1].Kind, TPaletteLog::skRealize);
    QCOMPARE(last[2].Kind, TPaletteLog::skSelect);
    QCOMPARE(last[2].ForceBackground, true);
}

void TImageAspectTest::largeSheetDrawsShrunk()
{
    // A white sheet with a black left half: shrunk, the halves stay apart.
    TViewFixture fixture(103, 79);
    TBitmap sheet;
    sheet.SetPixelFormat(pf1bit);
    // At one bit per pixel a 4096-pixel row takes 512 bytes.
    sheet.SetSize(4096, 4096);
    for (int y = 0; y < 4096; ++y) {
        std::uint8_t* row = sheet.ScanLine(y);
        // Bytes 256 to 511 of each row cover pixels 2048 to 4095, the right half. All other bits
        // keep the values SetSize gave them.
        for (int x = 2048 / 8; x < 4096 / 8; ++x)
            row[x] = 0xFF;
    }
    fixture.Show(sheet);
    // The square sheet first becomes 103 by 103. It is still too tall, so it becomes 79 by
    // 79/103*103 = 79, and the left edge is (103-79)/2 = 12.
    QCOMPARE(fixture.View->PictureRect(), QRect(12, 0, 79, 79));
    const QImage shot = fixture.Grab();
    // x 14 is two pixels into the left half and x 88 is near the right edge of 12..90, so
    // shrinking must keep the two halves apart. x 5 lies outside the picture.
    QCOMPARE(shot.pixelColor(14, 40), QColor(0, 0, 0));
    QCOMPARE(shot.pixelColor(88, 40), QColor(255, 255, 255));
    QCOMPARE(shot.pixelColor(5, 40), FillOfParent);
}

void TImageAspectTest::activated_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("count");

    // Only a left double-click, Return and keypad Enter emit Activated. A right double-click,
    // Shift+Return and Space do not.
    QTest::newRow("left double-click") << "dclick left" << 1;
    QTest::newRow("right double-click") << "dclick right" << 0;
    QTest::newRow("Return") << "key return" << 1;
    QTest::newRow("Enter on the keypad") << "key enter" << 1;
    QTest::newRow("Shift+Return") << "key shift+return" << 0;
    QTest::newRow("Space") << "key space" << 0;
}

void TImageAspectTest::activated()
{
    QFETCH(QString, input);
    QFETCH(int, count);

    TImageAspect view;
    // Shown so that it receives the simulated mouse and key events.
    view.show();
    QSignalSpy spy(&view, &TImageAspect::Activated);
    if (input == "dclick left")
        QTest::mouseDClick(&view, Qt::LeftButton);
    else if (input == "dclick right")
        QTest::mouseDClick(&view, Qt::RightButton);
    else if (input == "key return")
        QTest::keyClick(&view, Qt::Key_Return);
    else if (input == "key enter")
        QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    else if (input == "key shift+return")
        QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    else if (input == "key space")
        QTest::keyClick(&view, Qt::Key_Space);
    QCOMPARE(spy.count(), count);
}

void TImageAspectTest::pictureChangedSignal()
{
    TImageAspect view;
    QSignalSpy spy(&view, &TImageAspect::PictureChanged);
    // An in-place change to the picture's bitmap emits PictureChanged at least once. The count
    // taken afterwards is the baseline.
    view.Picture().Bitmap().SetSize(4, 4);
    QVERIFY(spy.count() >= 1);
    const qsizetype afterSize = spy.count();
    TPicture other;
    // Writing a whole picture emits exactly one more signal, and the settings below add none.
    view.SetPicture(&other);
    QCOMPARE(spy.count(), afterSize + 1);
    // Settings are no picture change.
    view.SetStretch(false);
    view.SetCenter(false);
    QCOMPARE(spy.count(), afterSize + 1);
}

QTEST_MAIN(TImageAspectTest)
#include "tst_imageaspect.moc"

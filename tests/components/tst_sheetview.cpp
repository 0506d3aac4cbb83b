// The sheet view painted offscreen: every picture pixel a sharp square of
// its own colour at any zoom and scroll position, the grid on the cell
// edges, the ignored strips shaded, the marked cell, and the mapping
// between points and pixels.
#include "SheetView.h"

#include "TBitmap.h"

#include <QScrollBar>
#include <QtTest>

namespace {

TColor PixelColour(int x, int y)
{
    return RGB(unsigned(x * 5), unsigned(y * 11), unsigned((x * y) % 200 + 40));
}

// 30 x 21, 24 bits: cells of 7 x 5 leave 2 columns and 1 row ignored.
std::unique_ptr<TBitmap> Sheet()
{
    auto sheet = std::make_unique<TBitmap>();
    TBitmap& bitmap = *sheet;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(30, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 30; ++x)
            bitmap.SetPixel(x, y, PixelColour(x, y));
    return sheet;
}

// 37 x 21 one bit, close to random, palette dark blue and yellow.
bool Bit(int x, int y)
{
    return ((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 13) & 1;
}

std::unique_ptr<TBitmap> OneBitSheet()
{
    auto sheet = std::make_unique<TBitmap>();
    sheet->SetPixelFormat(pf1bit);
    sheet->SetSize(37, 21);
    sheet->SetPalette({RGB(0, 0, 90), RGB(250, 240, 0)});
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            if (Bit(x, y))
                sheet->ScanLine(y)[x >> 3] |= std::uint8_t(0x80u >> (x & 7));
    return sheet;
}

QRgb ExpectedBit(int x, int y)
{
    return Bit(x, y) ? qRgb(250, 240, 0) : qRgb(0, 0, 90);
}

QRgb Expected(int x, int y)
{
    const TColor c = PixelColour(x, y);
    return qRgb(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
}

// The view at 220 x 160 over the sheet at the zoom, with a grid of
// gridWidth x gridHeight cells when given, shown; false when it never shows.
bool Show(TSheetView& view, const TBitmap* sheet, int zoom, int gridWidth = 0, int gridHeight = 0)
{
    view.resize(220, 160);
    view.SetPicture(sheet);
    view.SetZoom(zoom);
    if (gridWidth > 0)
        view.SetGrid(gridWidth, gridHeight);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

QImage Shot(TSheetView& view)
{
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TSheetViewTest : public QObject {
    Q_OBJECT

private slots:
    void pixelsAreSharpSquares_data();
    void pixelsAreSharpSquares();
    void gridOnCellEdges();
    void stripsShaded();
    void markedCell();
    void oneBitSheetShrunkToFit();
};

void TSheetViewTest::pixelsAreSharpSquares_data()
{
    QTest::addColumn<bool>("oneBit");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");

    QTest::newRow("1x") << false << 1 << 0 << 0;
    QTest::newRow("3x") << false << 3 << 0 << 0;
    QTest::newRow("8x scrolled") << false << 8 << 37 << 21;
    QTest::newRow("32x scrolled into the middle") << false << 32 << 301 << 250;
    QTest::newRow("fit") << false << int(TSheetView::ZoomFit) << 0 << 0;
    // One-bit rows are read a byte at a time where whole bytes show.
    QTest::newRow("one bit, 1x") << true << 1 << 0 << 0;
    QTest::newRow("one bit, 5x scrolled off a byte edge") << true << 5 << 13 << 7;
    QTest::newRow("one bit, 24x scrolled") << true << 24 << 333 << 101;
}

void TSheetViewTest::pixelsAreSharpSquares()
{
    QFETCH(bool, oneBit);
    QFETCH(int, zoom);
    QFETCH(int, scrollX);
    QFETCH(int, scrollY);

    TSheetView view;
    const auto sheet = oneBit ? OneBitSheet() : Sheet();
    const auto expected = oneBit ? ExpectedBit : Expected;
    QVERIFY(Show(view, sheet.get(), zoom));
    view.horizontalScrollBar()->setValue(scrollX);
    view.verticalScrollBar()->setValue(scrollY);
    const QImage shot = Shot(view);
    int checked = 0;
    for (int y = 0; y < sheet->Height(); ++y)
        for (int x = 0; x < sheet->Width(); ++x) {
            const QRect r = view.ViewRectOf(QPoint(x, y)) & shot.rect();
            if (r.isEmpty())
                continue;
            // Every screen pixel of the square, the grid being off.
            for (int sy = r.top(); sy <= r.bottom(); ++sy)
                for (int sx = r.left(); sx <= r.right(); ++sx)
                    if (shot.pixel(sx, sy) != expected(x, y))
                        QFAIL(qPrintable(QStringLiteral("pixel %1, %2 at %3, %4: %5 instead of %6")
                                             .arg(x)
                                             .arg(y)
                                             .arg(sx)
                                             .arg(sy)
                                             .arg(shot.pixel(sx, sy), 0, 16)
                                             .arg(expected(x, y), 0, 16)));
            QPoint back;
            QVERIFY(view.PixelAt(r.center(), back));
            QCOMPARE(back, QPoint(x, y));
            ++checked;
        }
    QVERIFY(checked > 0);
}

void TSheetViewTest::gridOnCellEdges()
{
    TSheetView view;
    const auto sheet = Sheet();
    QVERIFY(Show(view, sheet.get(), 4, 7, 5));
    QCOMPARE(view.CellColumns(), 4);
    QCOMPARE(view.CellRows(), 4);
    const QImage shot = Shot(view);
    // The first screen column of cell column 1 is drawn over; the one after it is the picture.
    const QRect edge = view.ViewRectOf(QPoint(7, 2));
    QVERIFY(shot.pixel(edge.left(), edge.center().y()) != Expected(7, 2));
    QCOMPARE(shot.pixel(edge.left() + 1, edge.center().y()), Expected(7, 2));
    const QRect inside = view.ViewRectOf(QPoint(9, 2));
    QCOMPARE(shot.pixel(inside.left(), inside.top()), Expected(9, 2));
    // So is the first screen row of cell row 2.
    const QRect row = view.ViewRectOf(QPoint(3, 10));
    QVERIFY(shot.pixel(row.center().x(), row.top()) != Expected(3, 10));
    QCOMPARE(shot.pixel(row.center().x(), row.top() + 1), Expected(3, 10));

    std::int64_t column = 0;
    std::int64_t cellRow = 0;
    QVERIFY(view.CellAt(QPoint(27, 19), column, cellRow));
    QCOMPARE(column, 3);
    QCOMPARE(cellRow, 3);
    QCOMPARE(view.GlyphOf(column, cellRow), 15);
    QVERIFY(!view.CellAt(QPoint(28, 3), column, cellRow));
    QVERIFY(!view.CellAt(QPoint(3, 20), column, cellRow));

    // No grid: the picture alone.
    view.SetGrid(0, 5);
    QVERIFY(!view.HasGrid());
    const QImage plain = Shot(view);
    QCOMPARE(plain.pixel(edge.left(), edge.center().y()), Expected(7, 2));
}

void TSheetViewTest::stripsShaded()
{
    TSheetView view;
    const auto sheet = Sheet();
    QVERIFY(Show(view, sheet.get(), 4, 7, 5));
    const QImage shot = Shot(view);
    for (const QPoint& ignored : {QPoint(28, 3), QPoint(29, 19), QPoint(5, 20)}) {
        const QRect r = view.ViewRectOf(ignored);
        // Reddened: more red than the pixel has, in every screen pixel.
        QVERIFY(qRed(Expected(ignored.x(), ignored.y())) < 200);
        for (int sy = r.top(); sy <= r.bottom(); ++sy)
            for (int sx = r.left(); sx <= r.right(); ++sx)
                QVERIFY(qRed(shot.pixel(sx, sy)) > qRed(Expected(ignored.x(), ignored.y())));
    }
    const QRect kept = view.ViewRectOf(QPoint(26, 18));
    QCOMPARE(shot.pixel(kept.center()), Expected(26, 18));
}

void TSheetViewTest::markedCell()
{
    TSheetView view;
    const auto sheet = Sheet();
    QVERIFY(Show(view, sheet.get(), 4, 7, 5));
    view.SetMarkedCell(2, 1);
    const QImage shot = Shot(view);
    // The frame runs along the cell's edge; inside, the picture shows.
    const QRect corner = view.ViewRectOf(QPoint(14, 5));
    QCOMPARE(shot.pixel(corner.left(), corner.center().y()), QColor(255, 140, 0).rgb());
    QCOMPARE(shot.pixel(corner.center().x(), corner.top()), QColor(255, 140, 0).rgb());
    const QRect middle = view.ViewRectOf(QPoint(17, 7));
    QCOMPARE(shot.pixel(middle.center()), Expected(17, 7));
    QCOMPARE(view.MarkedColumn(), 2);
    view.SetMarkedCell(-1, 0);
    QCOMPARE(view.MarkedColumn(), -1);
    QCOMPARE(view.MarkedRow(), -1);

    // Showing a cell brings all of it into sight, also one whose middle
    // already shows.
    view.SetZoom(12);
    for (const QPoint& cell : {QPoint(3, 3), QPoint(0, 0), QPoint(2, 1), QPoint(3, 0)}) {
        view.ShowCell(cell.x(), cell.y());
        const QRect first = view.ViewRectOf(QPoint(cell.x() * 7, cell.y() * 5));
        const QRect last = view.ViewRectOf(QPoint(cell.x() * 7 + 6, cell.y() * 5 + 4));
        QVERIFY2(view.viewport()->rect().contains(first.united(last)),
            qPrintable(QStringLiteral("cell %1, %2").arg(cell.x()).arg(cell.y())));
    }
}

void TSheetViewTest::oneBitSheetShrunkToFit()
{
    // 512 x 256 one-bit, white left half, black right half, in a view 128
    // wide: fit shrinks by 4, each screen pixel the mean of 4 x 4.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf1bit);
    bitmap.SetSize(512, 256);
    bitmap.SetPalette({clBlack, clWhite});
    for (int y = 0; y < 256; ++y)
        for (int b = 0; b < 32; ++b)
            bitmap.ScanLine(y)[b] = 0xFF;
    // One column of grey: every other pixel set in byte 32 (x 256..263).
    for (int y = 0; y < 256; ++y)
        bitmap.ScanLine(y)[32] = 0xAA;
    TSheetView view;
    view.resize(200, 150);
    view.resize(128 + view.width() - view.maximumViewportSize().width(), 150);
    view.SetPicture(&bitmap);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.Shrink(), 4);
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    const QImage shot = Shot(view);
    QCOMPARE(shot.pixel(view.ViewRectOf(QPoint(100, 100)).topLeft()), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(view.ViewRectOf(QPoint(400, 100)).topLeft()), qRgb(0, 0, 0));
    QCOMPARE(shot.pixel(view.ViewRectOf(QPoint(256, 100)).topLeft()), qRgb(127, 127, 127));
    QPoint pixel;
    QVERIFY(view.PixelAt(view.ViewRectOf(QPoint(400, 100)).topLeft(), pixel));
    QCOMPARE(pixel, QPoint(400, 100));
}

QTEST_MAIN(TSheetViewTest)
#include "tst_sheetview.moc"

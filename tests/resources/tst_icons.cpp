// The icon theme's sizes as an image reader sees them: each file decodes to
// its size, and shows the 32 x 32 icon's design, pixel for pixel where the
// size is a multiple of 32 and as its average where it is not.
#include <QImage>
#include <QtTest>

namespace {

const QString Resources = QStringLiteral(GLYPHCUT_SOURCE_DIR "/resources/");

QImage Load(const QString& name)
{
    QImage image(Resources + name, "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TIconsTest : public QObject {
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
};

void TIconsTest::sizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
}

void TIconsTest::sizes()
{
    QFETCH(int, size);
    const QImage icon = Load(QStringLiteral("glyphcut.png"));
    QCOMPARE(icon.size(), QSize(32, 32));
    const QImage image = Load(QStringLiteral("glyphcut-%1.png").arg(size));
    QVERIFY2(!image.isNull(), "does not decode");
    QCOMPARE(image.size(), QSize(size, size));

    if (size % 32 == 0) {
        const int factor = size / 32;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                QCOMPARE(image.pixel(x, y), icon.pixel(x / factor, y / factor));
        return;
    }
    // Each pixel covers 32 / size source pixels on a side; its opacity is
    // their mean opacity and its colour their opacity-weighted mean.
    const double span = 32.0 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double alpha = 0, weight = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < 32; ++sy)
                for (int sx = 0; sx < 32; ++sx) {
                    const double wx
                        = std::max(0.0, std::min(sx + 1.0, (x + 1) * span) - std::max(double(sx), x * span));
                    const double wy
                        = std::max(0.0, std::min(sy + 1.0, (y + 1) * span) - std::max(double(sy), y * span));
                    const QRgb p = icon.pixel(sx, sy);
                    const double a = wx * wy * qAlpha(p);
                    weight += wx * wy;
                    alpha += a;
                    red += a * qRed(p);
                    green += a * qGreen(p);
                    blue += a * qBlue(p);
                }
            const QRgb p = image.pixel(x, y);
            QVERIFY2(std::abs(qAlpha(p) - alpha / weight) <= 1.0,
                qPrintable(QStringLiteral("alpha at %1, %2").arg(x).arg(y)));
            if (alpha > 0) {
                QVERIFY(std::abs(qRed(p) - red / alpha) <= 1.0);
                QVERIFY(std::abs(qGreen(p) - green / alpha) <= 1.0);
                QVERIFY(std::abs(qBlue(p) - blue / alpha) <= 1.0);
            }
        }
}

QTEST_MAIN(TIconsTest)
#include "tst_icons.moc"

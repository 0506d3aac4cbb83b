// The BMP conformance corpus: good files load and give their masks, odd ones
// load or are refused (and give their masks when they load), bad ones never
// crash and the plainly broken ones are refused.

#include "BmpReader.h"
#include "EPlatformError.h"
#include "TBitmap.h"

#include <QtTest>

#include <string>

namespace {

const QString SuiteFolder = QStringLiteral(GLYPHCUT_BMPSUITE);

// One line per row, top first: '0' where the colour is black, else '1'.
QByteArray Mask(const TBitmap& bitmap)
{
    QByteArray mask;
    mask.reserve((bitmap.Width() + 1) * bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            mask += (bitmap.Pixel(x, y) & 0xFFFFFF) ? '1' : '0';
        mask += '\n';
    }
    return mask;
}

QByteArray ReadMask(const QString& bmpPath)
{
    QFile file(bmpPath.left(bmpPath.size() - 4) + ".mask");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The texts a refusal may carry.
bool KnownRefusal(const QString& message)
{
    return message == "Bitmap image is not valid" || message == "Stream read error"
        || message == "Out of system resources";
}

// Adds one row per picture of a corpus folder; skips the test when the
// corpus is not there.
void AddFolder(const QString& folder)
{
    QTest::addColumn<QString>("path");
    if (SuiteFolder.isEmpty())
        QSKIP("No BMP corpus: GLYPHCUT_BMPSUITE_DIR is empty");
    const QDir dir(SuiteFolder + "/" + folder);
    if (!dir.exists())
        QSKIP(qPrintable("The BMP corpus is not at " + dir.path() + " (GLYPHCUT_BMPSUITE_DIR)"));
    const QStringList files = dir.entryList({"*.bmp"}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& name : files)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

// Loads a file into a target that holds a picture; true when it loaded. A
// refusal must carry a known text and leave the target's picture.
bool TryLoad(const QString& path, TBitmap& target, QString& message)
{
    target.SetPixelFormat(pf8bit);
    target.SetSize(3, 2);
    try {
        TBmpReader::LoadFromFile(path.toStdString(), target);
        return true;
    } catch (const EPlatformError& error) {
        message = QString::fromUtf8(error.what());
    }
    return false;
}

} // namespace

class TestBmpSuite : public QObject {
    Q_OBJECT

private slots:
    void good_data();
    void good();
    void questionable_data();
    void questionable();
    void bad_data();
    void bad();
};

void TestBmpSuite::good_data()
{
    AddFolder("g");
}

void TestBmpSuite::good()
{
    QFETCH(QString, path);
    TBitmap bitmap;
    QString message;
    QVERIFY2(TryLoad(path, bitmap, message), qPrintable(message));
    const QByteArray expected = ReadMask(path);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(Mask(bitmap), expected);
}

void TestBmpSuite::questionable_data()
{
    AddFolder("q");
}

void TestBmpSuite::questionable()
{
    QFETCH(QString, path);
    TBitmap bitmap;
    QString message;
    if (!TryLoad(path, bitmap, message)) {
        QVERIFY2(KnownRefusal(message), qPrintable(message));
        QCOMPARE(bitmap.Width(), 3);
        QCOMPARE(bitmap.Height(), 2);
        return;
    }
    const QByteArray expected = ReadMask(path);
    if (!expected.isEmpty())
        QCOMPARE(Mask(bitmap), expected);
}

void TestBmpSuite::bad_data()
{
    AddFolder("b");
}

void TestBmpSuite::bad()
{
    QFETCH(QString, path);
    // Impossible depth, header size, palette size, width or dimensions,
    // truncation and top-down RLE are refused; the others may load.
    static const QMap<QString, QString> mustRefuse = {
        {"badbitcount.bmp", "Bitmap image is not valid"},
        {"badheadersize.bmp", "Bitmap image is not valid"},
        {"badpalettesize.bmp", "Bitmap image is not valid"},
        {"badwidth.bmp", "Bitmap image is not valid"},
        {"rletopdown.bmp", "Bitmap image is not valid"},
        {"reallybig.bmp", "Out of system resources"},
        {"shortfile.bmp", "Stream read error"},
    };
    TBitmap bitmap;
    QString message;
    const bool loaded = TryLoad(path, bitmap, message);
    const QString name = QFileInfo(path).fileName();
    if (mustRefuse.contains(name)) {
        QVERIFY2(!loaded, "A broken file loaded");
        QCOMPARE(message, mustRefuse.value(name));
    }
    if (!loaded) {
        QVERIFY2(KnownRefusal(message), qPrintable(message));
        QCOMPARE(bitmap.Width(), 3);
        QCOMPARE(bitmap.Height(), 2);
    }
}

QTEST_APPLESS_MAIN(TestBmpSuite)
#include "tst_BmpSuite.moc"

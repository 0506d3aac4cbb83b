// Inputs that the fuzzers found to break the reader once, each kept as it was
// found. Every one loads the same from memory and from its file, down to the
// padding bytes of the rows, and ends as noted.
#include "BmpReader.h"
#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "TBitmap.h"

#include <QFile>
#include <QTest>

#include <cstring>
#include <vector>

namespace {

struct TOutcome {
    QString Error; // empty: loaded
    int Width = 0;
    int Height = 0;
};

TOutcome Outcome(const TBitmap& bitmap, const QString& error)
{
    return error.isEmpty() ? TOutcome{QString(), bitmap.Width(), bitmap.Height()} : TOutcome{error};
}

QByteArray Rows(const TBitmap& bitmap)
{
    QByteArray bytes;
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), qsizetype(bitmap.BytesPerLine()));
    return bytes;
}

} // namespace

class TFuzzFixtures : public QObject {
    Q_OBJECT

private slots:
    void fileAndMemoryAgree_data();
    void fileAndMemoryAgree();
};

void TFuzzFixtures::fileAndMemoryAgree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 24 bits, 1 x 3, top-down, whose row padding in the file is not zero:
    // read from the file, the padding came along into the bitmap.
    QTest::newRow("row padding of the file") << "fuzz-file-row-padding.bmp" << QString() << 1 << 3;
}

void TFuzzFixtures::fileAndMemoryAgree()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    QFETCH(int, width);
    QFETCH(int, height);
    const QString path = QStringLiteral(GLYPHCUT_TEST_DATA "/") + name;
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();

    TBitmap fromMemory;
    QString memoryError;
    try {
        TBmpReader::LoadFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            std::size_t(bytes.size()), fromMemory);
    } catch (const EPlatformError& e) {
        memoryError = QString::fromUtf8(e.what());
    }
    TBitmap fromFile;
    QString fileError;
    try {
        TBmpReader::LoadFromFile(path.toStdString(), fromFile);
    } catch (const EPlatformError& e) {
        fileError = QString::fromUtf8(e.what());
    }

    const TOutcome memory = Outcome(fromMemory, memoryError);
    QCOMPARE(memory.Error, error);
    QCOMPARE(memory.Width, width);
    QCOMPARE(memory.Height, height);
    QCOMPARE(fileError, memoryError);
    QCOMPARE(fromFile.PixelFormat(), fromMemory.PixelFormat());
    QCOMPARE(fromFile.Palette(), fromMemory.Palette());
    QCOMPARE(Rows(fromFile), Rows(fromMemory));

    // Nothing past the last pixel of a row: the padding is zero.
    const std::size_t used = (std::size_t(fromMemory.Width()) * TBitmap::BitsPerPixel(fromMemory.PixelFormat()) + 7) / 8;
    for (int y = 0; y < fromFile.Height(); ++y)
        for (std::size_t i = used; i < fromFile.BytesPerLine(); ++i)
            QCOMPARE(int(fromFile.ScanLine(y)[i]), 0);
}

QTEST_GUILESS_MAIN(TFuzzFixtures)
#include "tst_fuzzfixtures.moc"

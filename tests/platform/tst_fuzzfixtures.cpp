// Inputs that the fuzzers found to break the reader once, each kept as it was
// found in tests/data as fuzz-*. Every one loads the same from memory and from
// its file, down to the padding bytes of the rows, and ends as noted here; a
// kept file without a note fails.
#include "BitmapCompare.h"
#include "BmpReader.h"
#include "EPlatformError.h"
#include "TBitmap.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <map>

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

// What each kept input must end as, by file name.
const std::map<QString, TOutcome>& Expected()
{
    static const std::map<QString, TOutcome> outcomes = {
        // 24 bits, 1 x 3, top-down, whose row padding in the file is not
        // zero: read from the file, the padding came along into the bitmap.
        {QStringLiteral("fuzz-file-row-padding.bmp"), {QString(), 1, 3}},
    };
    return outcomes;
}

QStringList KeptInputs()
{
    return QDir(TestSupport::TestData(QString())).entryList({QStringLiteral("fuzz-*")}, QDir::Files, QDir::Name);
}

} // namespace

class TFuzzFixtures : public QObject {
    Q_OBJECT

private slots:
    void everyNoteHasItsFile();
    void fileAndMemoryAgree_data();
    void fileAndMemoryAgree();
};

// A note whose file is gone would check nothing.
void TFuzzFixtures::everyNoteHasItsFile()
{
    const QStringList kept = KeptInputs();
    for (const auto& [name, outcome] : Expected())
        QVERIFY2(kept.contains(name), qPrintable(name + " is noted but not in tests/data"));
}

void TFuzzFixtures::fileAndMemoryAgree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("noted");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    const QStringList kept = KeptInputs();
    QVERIFY2(!kept.isEmpty(), "no fuzz-* files in tests/data");
    for (const QString& name : kept) {
        const auto found = Expected().find(name);
        const bool noted = found != Expected().end();
        const TOutcome outcome = noted ? found->second : TOutcome{};
        QTest::newRow(qPrintable(name)) << name << noted << outcome.Error << outcome.Width << outcome.Height;
    }
}

void TFuzzFixtures::fileAndMemoryAgree()
{
    QFETCH(QString, name);
    QFETCH(bool, noted);
    QFETCH(QString, error);
    QFETCH(int, width);
    QFETCH(int, height);
    if (!noted)
        QFAIL(qPrintable(name + " has no expected outcome in tst_fuzzfixtures.cpp"));
    const QString path = TestSupport::TestData(name);
    QVERIFY2(QFileInfo(path).isReadable(), qPrintable(path));
    const QByteArray bytes = TestSupport::ReadAll(path);

    TBitmap fromMemory;
    QString memoryError;
    try {
        TBmpReader::LoadFromBuffer(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), fromMemory);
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
    QCOMPARE(TestSupport::RowBytes(fromFile), TestSupport::RowBytes(fromMemory));

    // Nothing past the last pixel of a row: the padding is zero.
    const std::size_t used
        = (std::size_t(fromMemory.Width()) * TBitmap::BitsPerPixel(fromMemory.PixelFormat()) + 7) / 8;
    for (int y = 0; y < fromFile.Height(); ++y)
        for (std::size_t i = used; i < fromFile.BytesPerLine(); ++i)
            QCOMPARE(int(fromFile.ScanLine(y)[i]), 0);
}

QTEST_GUILESS_MAIN(TFuzzFixtures)
#include "tst_fuzzfixtures.moc"

// The BMP writer: the header fields it writes, every depth in both row
// orders read back by the reader, and its file errors.

#include "BmpReader.h"
#include "BmpWriter.h"
#include "EPlatformError.h"
#include "TBitmap.h"
#include "TWorkingDirectory.h"

#include <QtTest>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;
// Registering TPixelFormat as a metatype lets it serve as a QTest data column, which
// roundTrip_data and roundTrip need for addColumn and QFETCH.
Q_DECLARE_METATYPE(TPixelFormat)

namespace {

// Reads four bytes at the offset as one little-endian value, lowest byte first, so bytes 0x36 0x00
// 0x00 0x00 give 54; the caller must leave at least four bytes from the offset.
std::uint32_t Get32(const TBytes& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16)
        | (std::uint32_t(bytes[at + 3]) << 24);
}

// Reads two bytes at the offset as one little-endian value, so bytes 0x18 0x00 give 24.
unsigned Get16(const TBytes& bytes, std::size_t at)
{
    return unsigned(bytes[at]) | (unsigned(bytes[at + 1]) << 8);
}

// A 13 x 5 picture in the given format whose every pixel differs from its
// neighbours, with a palette of the format's own size for palette formats.
void MakePicture(TBitmap& bitmap, TPixelFormat format)
{
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(13, 5);
    const int bits = TBitmap::BitsPerPixel(format);
    if (bits <= 8) {
        std::vector<TColor> palette;
        // Palette formats get 1 << bits entries: 2 for one bit, 16 for four and 256 for eight.
        for (unsigned i = 0; i < (1u << bits); ++i)
            palette.push_back(RGB(i, 255 - i, (i * 53) & 0xFF));
        bitmap.SetPalette(palette);
    }
    for (int y = 0; y < 5; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        // These are the bytes that hold pixels, rounded up to whole bytes: 13 pixels take 2 bytes
        // at one bit, 7 at four, 13 at eight, 39 at 24 and 52 at 32.
        const std::size_t used = (std::size_t(13) * unsigned(bits) + 7) / 8;
        // Adjacent bytes step by 17 and adjacent rows by 31, so no byte repeats its neighbour and
        // a row written in the wrong order or place shows up in the compare.
        for (std::size_t i = 0; i < used; ++i)
            row[i] = std::uint8_t(17 * i + 31 * std::size_t(y) + 5);
        // When a row ends inside a byte, the bits past the last pixel are cleared so they cannot
        // differ after a round trip. At one bit 13 % 8 = 5, and 0xFF00 >> 5 = 0x7F8 keeps 0xF8,
        // the top five bits; at four bits 52 % 8 = 4 keeps 0xF0.
        if ((13 * bits) % 8 != 0)
            row[used - 1] &= std::uint8_t(0xFF00u >> ((13 * bits) % 8));
    }
}

// Gives an empty string when the save succeeds and the error's text when it throws EPlatformError;
// any other exception passes through to the test.
QString SaveError(const std::string& name, const TBitmap& bitmap)
{
    try {
        TBmpWriter::SaveToFile(name, bitmap);
    } catch (const EPlatformError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

TBytes ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives no bytes.
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

class TestBmpWriter : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void shortPalette();
    void emptyPalette();
    void emptyBitmap();
    void saveAndLoad();
    void createErrors();
    void writeError();
};

void TestBmpWriter::roundTrip_data()
{
    QTest::addColumn<TPixelFormat>("format");
    QTest::addColumn<bool>("topDown");
    const TPixelFormat formats[] = {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit};
    // This makes five formats in two row orders, so ten rows with names such as "8 bits top-down".
    for (TPixelFormat format : formats)
        for (bool topDown : {false, true})
            QTest::addRow("%d bits %s", TBitmap::BitsPerPixel(format), topDown ? "top-down" : "bottom-up")
                << format << topDown;
}

void TestBmpWriter::roundTrip()
{
    QFETCH(TPixelFormat, format);
    QFETCH(bool, topDown);
    TBitmap bitmap;
    MakePicture(bitmap, format);
    const int bits = TBitmap::BitsPerPixel(format);
    const std::size_t colours = bitmap.Palette().size();

    const TBytes bytes = TBmpWriter::Encode(bitmap, topDown);
    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 54 + 4 * 256 = 1078 at eight bits, and just 54 at 24 bits.
    const std::size_t offBits = 14 + 40 + 4 * colours;
    // The file must end right after the five padded rows, with no gap before them and nothing
    // after.
    QCOMPARE(bytes.size(), offBits + bitmap.BytesPerLine() * 5);
    QCOMPARE(bytes[0], std::uint8_t('B'));
    QCOMPARE(bytes[1], std::uint8_t('M'));
    QCOMPARE(Get32(bytes, 2), std::uint32_t(bytes.size()));
    QCOMPARE(Get32(bytes, 10), std::uint32_t(offBits));
    QCOMPARE(Get32(bytes, 14), 40u);
    QCOMPARE(std::int32_t(Get32(bytes, 18)), 13);
    // A negative height in the header marks rows stored top-down.
    QCOMPARE(std::int32_t(Get32(bytes, 22)), topDown ? -5 : 5);
    QCOMPARE(Get16(bytes, 26), 1u);
    QCOMPARE(Get16(bytes, 28), unsigned(bits));
    // Compression 0 means the rows are stored uncompressed.
    QCOMPARE(Get32(bytes, 30), 0u);
    QCOMPARE(Get32(bytes, 34), std::uint32_t(bitmap.BytesPerLine() * 5));
    QCOMPARE(Get32(bytes, 46), std::uint32_t(colours));
    for (std::size_t i = 0; i < colours; ++i) {
        const TColor c = bitmap.Palette()[i];
        // Each palette entry is stored as blue, green, red and a zero byte.
        QCOMPARE(bytes[54 + 4 * i], std::uint8_t(GetBValue(c)));
        QCOMPARE(bytes[54 + 4 * i + 1], std::uint8_t(GetGValue(c)));
        QCOMPARE(bytes[54 + 4 * i + 2], std::uint8_t(GetRValue(c)));
        QCOMPARE(bytes[54 + 4 * i + 3], std::uint8_t(0));
    }
    // The first row in the file is the bottom one unless the rows run top-down.
    const std::uint8_t* firstRow = bitmap.ScanLine(topDown ? 0 : 4);
    QVERIFY(std::memcmp(bytes.data() + offBits, firstRow, bitmap.BytesPerLine()) == 0);

    TBitmap loaded;
    // The reader must give back the format, size, palette and every row byte over the full
    // BytesPerLine.
    TBmpReader::LoadFromBuffer(bytes.data(), bytes.size(), loaded);
    QCOMPARE(loaded.PixelFormat(), format);
    QCOMPARE(loaded.Width(), 13);
    QCOMPARE(loaded.Height(), 5);
    QCOMPARE(loaded.Palette(), bitmap.Palette());
    for (int y = 0; y < 5; ++y)
        QVERIFY(std::memcmp(loaded.ScanLine(y), bitmap.ScanLine(y), bitmap.BytesPerLine()) == 0);
}

void TestBmpWriter::shortPalette()
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(2, 1);
    bitmap.SetPalette({clRed, clLime, clBlue});
    bitmap.ScanLine(0)[0] = 2;
    bitmap.ScanLine(0)[1] = 7;
    // A three-entry palette in an 8-bit bitmap is written with just three entries, so the pixels
    // start at 54 + 12 = 66. After loading, index 2 reads blue and index 7, which lies past the
    // table, reads black.
    const TBytes bytes = TBmpWriter::Encode(bitmap);
    QCOMPARE(Get32(bytes, 46), 3u);
    QCOMPARE(Get32(bytes, 10), std::uint32_t(14 + 40 + 12));
    TBitmap loaded;
    TBmpReader::LoadFromBuffer(bytes.data(), bytes.size(), loaded);
    QCOMPARE(loaded.Palette(), bitmap.Palette());
    QCOMPARE(loaded.Pixel(0, 0), clBlue);
    QCOMPARE(loaded.Pixel(1, 0), clBlack);
}

void TestBmpWriter::emptyPalette()
{
    // Indices past an empty table read black; so do they in the file.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf4bit);
    bitmap.SetSize(2, 1);
    bitmap.SetPalette({});
    // The high nibble is pixel 0, index 3, and the low nibble is pixel 1, index 5; both lie past
    // the table.
    bitmap.ScanLine(0)[0] = 0x35;
    const TBytes bytes = TBmpWriter::Encode(bitmap);
    // An empty palette is still written with one entry, and both indices lie past it after
    // loading.
    QCOMPARE(Get32(bytes, 46), 1u);
    TBitmap loaded;
    TBmpReader::LoadFromBuffer(bytes.data(), bytes.size(), loaded);
    QCOMPARE(loaded.Pixel(0, 0), clBlack);
    QCOMPARE(loaded.Pixel(1, 0), clBlack);
}

void TestBmpWriter::emptyBitmap()
{
    TBitmap empty;
    // An empty bitmap encodes to no bytes and is saved as an empty file; loading that file then
    // leaves a bitmap that held a picture empty.
    QVERIFY(TBmpWriter::Encode(empty).empty());
    QTemporaryDir dir;
    const std::string name = dir.filePath("empty.bmp").toStdString();
    TBmpWriter::SaveToFile(name, empty);
    QVERIFY(ReadFile(name).empty());
    TBitmap loaded;
    MakePicture(loaded, pf8bit);
    TBmpReader::LoadFromFile(name, loaded);
    QVERIFY(loaded.Empty());
}

void TestBmpWriter::saveAndLoad()
{
    TBitmap bitmap;
    MakePicture(bitmap, pf24bit);
    QTemporaryDir dir;
    const std::string name = dir.filePath("picture.bmp").toStdString();
    TBmpWriter::SaveToFile(name, bitmap, true);
    QVERIFY(ReadFile(name) == TBmpWriter::Encode(bitmap, true));
    // Saving again replaces the file.
    TBitmap small;
    MakePicture(small, pf1bit);
    // The 1-bit file is much shorter than the 24-bit one, so the equality below also shows that
    // the second save cuts the old file down rather than leaving its tail.
    TBmpWriter::SaveToFile(name, small);
    QVERIFY(ReadFile(name) == TBmpWriter::Encode(small));
}

void TestBmpWriter::createErrors()
{
    TBitmap bitmap;
    MakePicture(bitmap, pf8bit);
    QTemporaryDir dir;
    // The expected messages are built from the canonical path of the temporary folder.
    const QString base = QDir(dir.path()).canonicalPath();
    QCOMPARE(SaveError((base + "/no/such/folder.bmp").toStdString(), bitmap),
        "Cannot create file " + base + "/no/such/folder.bmp");
    // Saving to the name of an existing folder fails the same way.
    QCOMPARE(SaveError(base.toStdString(), bitmap), "Cannot create file " + base);

    // A relative name is reported with its full path.
    const TWorkingDirectory inBase(base);
    // Entered tells whether the current directory was switched to base; the relative case below
    // depends on it.
    QVERIFY(inBase.Entered());
    QCOMPARE(SaveError("missing/x.bmp", bitmap), "Cannot create file " + base + "/missing/x.bmp");
}

void TestBmpWriter::writeError()
{
    // On systems that have it, /dev/full opens but fails every write, which stands in for a full
    // disk.
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("No /dev/full on this system to stand for a full disk");
    TBitmap small;
    MakePicture(small, pf1bit);
    QCOMPARE(SaveError("/dev/full", small), QString("Stream write error"));
    TBitmap large;
    large.SetPixelFormat(pf24bit);
    // At 24 bits each 300-pixel row is 900 bytes, so the file is 54 + 270000 bytes; both this and
    // the small file must report the same write error.
    large.SetSize(300, 300);
    QCOMPARE(SaveError("/dev/full", large), QString("Stream write error"));
}

// The test main runs without creating an application object.
QTEST_APPLESS_MAIN(TestBmpWriter)
#include "tst_BmpWriter.moc"

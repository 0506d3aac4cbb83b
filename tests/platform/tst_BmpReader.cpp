// The BMP reader over files built byte by byte: every header kind, depth and
// compression, the colour table rules, and each refusal with its text, after
// which the target still holds what it held before.

#include "BitmapCompare.h"
#include "BmpReader.h"
#include "BmpWriter.h"
#include "EPlatformError.h"
#include "TBitmap.h"
#include "TBmpBuilder.h"
#include "TWorkingDirectory.h"

#include <QtTest>

#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using TBytes = std::vector<std::uint8_t>;
// Registers these types with Qt's meta-type system so they can be used as QTest data columns and
// fetched with QFETCH.
Q_DECLARE_METATYPE(TBytes)
Q_DECLARE_METATYPE(TPixelFormat)
Q_DECLARE_METATYPE(TBmpBuilder)
Q_DECLARE_METATYPE(std::vector<TColor>)

namespace {

// The exact texts the reader's EPlatformError carries; the tests compare what() with them
// character for character.
constexpr const char* Invalid = "Bitmap image is not valid";
constexpr const char* ReadError = "Stream read error";
constexpr const char* OutOfResources = "Out of system resources";

// A file that holds the bytes under test, for the reader's file path.
std::string WriteTemporary(const TBytes& bytes)
{
    // Static, so the folder lasts for the whole run; every call rewrites the same file, truncating
    // whatever was there before.
    static QTemporaryDir dir;
    const std::string name = dir.filePath("picture.bmp").toStdString();
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return name;
}

// Loads from memory and from a file, which must give the same bitmap.
std::unique_ptr<TBitmap> Load(const TBytes& bytes)
{
    auto bitmap = std::make_unique<TBitmap>();
    // Loads from memory and from the file; a mismatch is recorded as a failure, but the bitmap
    // loaded from memory is returned either way.
    TBmpReader::LoadFromBuffer(bytes.data(), bytes.size(), *bitmap);
    TBitmap fromFile;
    TBmpReader::LoadFromFile(WriteTemporary(bytes), fromFile);
    if (!TestSupport::SameBitmap(*bitmap, fromFile))
        QTest::qFail("The file gave another bitmap than the same bytes in memory", __FILE__, __LINE__);
    return bitmap;
}

// The error text of a load, empty when it succeeds.
QString LoadError(const TBytes& bytes, TBitmap& target, bool fromFile)
{
    // Only EPlatformError is turned into text; any other exception passes through to the test.
    try {
        if (fromFile)
            TBmpReader::LoadFromFile(WriteTemporary(bytes), target);
        else
            TBmpReader::LoadFromBuffer(bytes.data(), bytes.size(), target);
    } catch (const EPlatformError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

unsigned Index(const TBitmap& bitmap, int x, int y)
{
    const std::uint8_t* row = bitmap.ScanLine(y);
    // At 1 bit x = 10 reads bit 5 of row[1]; at 4 bits an even x is the high nibble. Every other
    // format is read as one byte per pixel, which fits 8 bits only.
    switch (bitmap.PixelFormat()) {
    case pf1bit:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case pf4bit:
        return (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
    default:
        return row[x];
    }
}

// The indices of a palette picture, one hex digit per pixel, top row first.
QStringList IndexRows(const TBitmap& bitmap)
{
    QStringList rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        QString row;
        for (int x = 0; x < bitmap.Width(); ++x)
            row += QString::number(Index(bitmap, x, y), 16).toUpper();
        rows << row;
    }
    return rows;
}

std::vector<TColor> Colours(const TBitmap& bitmap)
{
    std::vector<TColor> colours;
    // Colours row by row from the top, the order SmallColours and the expected lists use.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            colours.push_back(bitmap.Pixel(x, y));
    return colours;
}

std::vector<TColor> DistinctPalette(unsigned count)
{
    std::vector<TColor> palette;
    // Each entry is computed from its index i, so tests can build tables of any size up to 256
    // without listing them by hand.
    for (unsigned i = 0; i < count; ++i)
        palette.push_back(RGB(10 + i, 255 - i, (i * 37) & 0xFF));
    return palette;
}

const std::vector<TColor> FourColours = {clRed, clLime, clBlue, clWhite};

// A 3 x 2 picture in 8 bits with four colours: top row red, green, blue,
// bottom row white, red, green.
TBmpBuilder SmallPicture()
{
    TBmpBuilder b;
    b.Width = 3;
    b.Height = 2;
    b.BitCount = 8;
    b.Palette = FourColours;
    b.Pixels = TBmpBuilder::IndexRows(3, 8, {{0, 1, 2}, {3, 0, 1}});
    return b;
}

// SmallPicture's pixels as colours, top row first: indices 0,1,2 and 3,0,1 through FourColours.
const std::vector<TColor> SmallColours = {clRed, clLime, clBlue, clWhite, clRed, clLime};

TBytes Bytes(std::initializer_list<int> values)
{
    TBytes bytes;
    // Each value is cut to its low 8 bits.
    for (int v : values)
        bytes.push_back(std::uint8_t(v));
    return bytes;
}

void Put32(TBytes& bytes, std::size_t at, std::uint32_t value)
{
    // Writes little-endian. At offset 14, just past the 14-byte file header, it overwrites the
    // info header's size field, as the errors table uses it.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

// A picture to load into the target before a failing load.
void SetPrevious(TBitmap& bitmap)
{
    // A 5 x 4, 4-bit picture with three colours and a distinct first byte in each row (0x12 + y),
    // so a failed load that touched any of it shows up.
    bitmap.SetPixelFormat(pf4bit);
    bitmap.SetSize(5, 4);
    bitmap.SetPalette({clBlack, clAqua, clGray});
    for (int y = 0; y < 4; ++y)
        bitmap.ScanLine(y)[0] = std::uint8_t(0x12 + y);
}

} // namespace

class TestBmpReader : public QObject {
    Q_OBJECT

private slots:
    void headerSizes_data();
    void headerSizes();
    void indexDepths_data();
    void indexDepths();
    void trueColour_data();
    void trueColour();
    void rle_data();
    void rle();
    void rleSkippedPixelsArePaletteEntryZero();
    void rleReadInPieces_data();
    void rleReadInPieces();
    void rleReadNoFurtherThanNeeded_data();
    void rleReadNoFurtherThanNeeded();
    void widenedRowsReadInSpans_data();
    void widenedRowsReadInSpans();
    void rowOrder_data();
    void rowOrder();
    void offBits_data();
    void offBits();
    void colourTable_data();
    void colourTable();
    void lastRowWithoutPadding();
    void largeOneBitSheet();
    void emptyFile();
    void loadFiresOneNotification();
    void errors_data();
    void errors();
    void fileErrors();
    void unreadableFile();
};

void TestBmpReader::headerSizes_data()
{
    QTest::addColumn<int>("headerSize");
    QTest::newRow("12, OS/2 1.x") << 12;
    QTest::newRow("16, OS/2 2.x cut short") << 16;
    QTest::newRow("24, OS/2 2.x cut short") << 24;
    QTest::newRow("40, Windows") << 40;
    QTest::newRow("52, V2") << 52;
    QTest::newRow("56, V3") << 56;
    QTest::newRow("64, OS/2 2.x") << 64;
    QTest::newRow("108, V4") << 108;
    QTest::newRow("124, V5") << 124;
}

void TestBmpReader::headerSizes()
{
    QFETCH(int, headerSize);
    TBmpBuilder b = SmallPicture();
    // Only the header size changes; the same picture must come out under every header kind
    // accepted.
    b.HeaderSize = std::uint32_t(headerSize);
    // No colour count: the table ends where the pixel data begin.
    const auto loaded = Load(b.Build());
    const TBitmap& bitmap = *loaded;
    QCOMPARE(bitmap.Width(), 3);
    QCOMPARE(bitmap.Height(), 2);
    QCOMPARE(bitmap.PixelFormat(), pf8bit);
    QCOMPARE(bitmap.Palette(), FourColours);
    QCOMPARE(Colours(bitmap), SmallColours);
}

void TestBmpReader::indexDepths_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<TPixelFormat>("format");
    QTest::addColumn<int>("headerSize");
    QTest::newRow("1 bit") << 1 << pf1bit << 40;
    QTest::newRow("1 bit, OS/2 1.x") << 1 << pf1bit << 12;
    QTest::newRow("2 bits into 4") << 2 << pf4bit << 40;
    QTest::newRow("4 bits") << 4 << pf4bit << 40;
    QTest::newRow("4 bits, OS/2 1.x") << 4 << pf4bit << 12;
    QTest::newRow("8 bits") << 8 << pf8bit << 40;
}

void TestBmpReader::indexDepths()
{
    QFETCH(int, bits);
    QFETCH(TPixelFormat, format);
    QFETCH(int, headerSize);
    // A full table for the depth: 2 at 1 bit, 16 at 4 bits.
    const unsigned colours = 1u << bits;
    const int width = 11;
    std::vector<std::vector<unsigned>> rows(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x)
            rows[y].push_back(unsigned(x + 3 * y) % colours);
    TBmpBuilder b;
    b.HeaderSize = std::uint32_t(headerSize);
    b.Width = width;
    b.Height = 3;
    b.BitCount = unsigned(bits);
    b.Palette = DistinctPalette(colours);
    b.Pixels = TBmpBuilder::IndexRows(width, unsigned(bits), rows);

    const auto loaded = Load(b.Build());
    const TBitmap& bitmap = *loaded;
    // Two-bit files load into pf4bit, so the format is checked per row of the table.
    QCOMPARE(bitmap.PixelFormat(), format);
    QCOMPARE(bitmap.Width(), width);
    QCOMPARE(bitmap.Height(), 3);
    QCOMPARE(bitmap.Palette(), b.Palette);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x) {
            QCOMPARE(Index(bitmap, x, y), rows[y][x]);
            // Checks both the stored index and the colour it reads through the loaded palette.
            QCOMPARE(bitmap.Pixel(x, y), b.Palette[rows[y][x]]);
        }
}

void TestBmpReader::trueColour_data()
{
    using TMasks = QList<uint>;
    QTest::addColumn<int>("headerSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("compression");
    QTest::addColumn<TMasks>("masks");
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<TPixelFormat>("format");

    const TMasks none;
    const TMasks m565 = {0xF800, 0x07E0, 0x001F};
    const TMasks m555 = {0x7C00, 0x03E0, 0x001F};
    const TMasks m888 = {0xFF0000, 0xFF00, 0xFF};
    // The value's top byte is red: 0x123456 reads as RGB(0x12, 0x34, 0x56).
    QTest::newRow("24 bits") << 40 << 24 << 0 << none << 0x123456u << RGB(0x12, 0x34, 0x56) << pf24bit;
    QTest::newRow("24 bits, OS/2 1.x") << 12 << 24 << 0 << none << 0x123456u << RGB(0x12, 0x34, 0x56) << pf24bit;
    QTest::newRow("32 bits, unused byte not alpha")
        << 40 << 32 << 0 << none << 0x00123456u << RGB(0x12, 0x34, 0x56) << pf32bit;
    QTest::newRow("32 bits, unused byte set")
        << 40 << 32 << 0 << none << 0xAB123456u << RGB(0x12, 0x34, 0x56) << pf32bit;
    // Plain 16 bits are 5-5-5 with red in bits 14..10; a full field reads 255.
    QTest::newRow("16 bits 555 red") << 40 << 16 << 0 << none << 0x7C00u << RGB(255, 0, 0) << pf24bit;
    // Each 5-bit field holds 16 and reads as 132.
    QTest::newRow("16 bits 555 grey") << 40 << 16 << 0 << none << 0x4210u << RGB(132, 132, 132) << pf24bit;
    // Only bit 15 set: it belongs to no field, so the pixel is black.
    QTest::newRow("16 bits 555 top bit ignored") << 40 << 16 << 0 << none << 0x8000u << clBlack << pf24bit;
    QTest::newRow("bit fields 565 green") << 40 << 16 << 3 << m565 << 0x07E0u << RGB(0, 255, 0) << pf24bit;
    // Red 1 of 31, green 2 of 63, blue 1 of 31: each comes to 8.
    QTest::newRow("bit fields 565 low") << 40 << 16 << 3 << m565 << 0x0841u << RGB(8, 8, 8) << pf24bit;
    QTest::newRow("bit fields 555") << 40 << 16 << 3 << m555 << 0x03E0u << RGB(0, 255, 0) << pf24bit;
    QTest::newRow("bit fields 888") << 40 << 32 << 3 << m888 << 0x00123456u << RGB(0x12, 0x34, 0x56) << pf32bit;
    // The masks name the high bytes; the reader takes each field from where its mask points, not
    // from fixed places.
    QTest::newRow("bit fields 888 in the high bytes") << 40 << 32 << 3 << TMasks{0x0000FF00, 0x00FF0000, 0xFF000000}
                                                      << 0x563412ABu << RGB(0x12, 0x34, 0x56) << pf32bit;
    // A 2-bit red field holding 1 of 3 gives 85; all fields full give white.
    QTest::newRow("bit fields R2 G3 B1") << 40 << 16 << 3 << TMasks{0x30, 0x0E, 0x01} << 0x10u << RGB(85, 0, 0)
                                         << pf24bit;
    QTest::newRow("bit fields R2 G3 B1 white")
        << 40 << 16 << 3 << TMasks{0x30, 0x0E, 0x01} << 0x3Fu << clWhite << pf24bit;
    // 0x3FF80000 sets all ten red bits (255) and only the top green bit, 512 of 1023, which gives
    // 128.
    QTest::newRow("bit fields 10-10-10") << 40 << 32 << 3 << TMasks{0x3FF00000, 0x000FFC00, 0x000003FF} << 0x3FF80000u
                                         << RGB(255, 128, 0) << pf32bit;
    // An empty mask gives that channel 0.
    QTest::newRow("bit fields, empty blue mask")
        << 40 << 16 << 3 << TMasks{0xFF00, 0x00FF, 0} << 0xFFFFu << RGB(255, 255, 0) << pf24bit;
    QTest::newRow("bit fields in 24 bits")
        << 40 << 24 << 3 << TMasks{0xFF, 0xFF00, 0xFF0000} << 0x563412u << RGB(0x12, 0x34, 0x56) << pf24bit;
    // Compression 6 carries four masks after the 40-byte header; the alpha mask does not affect
    // the colour.
    QTest::newRow("alpha bit fields after the header") << 40 << 32 << 6 << TMasks{0xFF0000, 0xFF00, 0xFF, 0xFF000000}
                                                       << 0x00123456u << RGB(0x12, 0x34, 0x56) << pf32bit;
    QTest::newRow("52-byte header, masks inside")
        << 52 << 32 << 3 << m888 << 0x00123456u << RGB(0x12, 0x34, 0x56) << pf32bit;
    // The 56-byte header holds four masks; 0xF0F0 fills the green and alpha fields, yet only green
    // shows.
    QTest::newRow("56-byte header, alpha ignored")
        << 56 << 16 << 3 << TMasks{0x0F00, 0x00F0, 0x000F, 0xF000} << 0xF0F0u << RGB(0, 255, 0) << pf24bit;
    QTest::newRow("108-byte header 565") << 108 << 16 << 3 << m565 << 0xF800u << RGB(255, 0, 0) << pf24bit;
    QTest::newRow("124-byte header 565") << 124 << 16 << 3 << m565 << 0x001Fu << RGB(0, 0, 255) << pf24bit;
    // With compression 0 the header's masks are not used and the fixed 8-8-8 layout applies.
    QTest::newRow("124-byte header, plain RGB ignores the masks")
        << 124 << 32 << 0 << TMasks{0xFF, 0xFF00, 0xFF0000} << 0x00123456u << RGB(0x12, 0x34, 0x56) << pf32bit;
}

void TestBmpReader::trueColour()
{
    QFETCH(int, headerSize);
    QFETCH(int, bits);
    QFETCH(int, compression);
    QFETCH(QList<uint>, masks);
    QFETCH(uint, value);
    QFETCH(uint, colour);
    QFETCH(TPixelFormat, format);

    // Two pixels in a row, the value then 0, and a second row of the value:
    // shows the pixel size, the row padding and the row order.
    TBmpBuilder b;
    b.HeaderSize = std::uint32_t(headerSize);
    b.Width = 2;
    b.Height = 2;
    b.BitCount = unsigned(bits);
    b.Compression = std::uint32_t(compression);
    b.Masks.assign(masks.begin(), masks.end());
    // Two rows, top first: the value then 0, then the value twice.
    b.Pixels = TBmpBuilder::ValueRows(2, unsigned(bits), {{value, 0}, {value, value}});

    const auto loaded = Load(b.Build());
    const TBitmap& bitmap = *loaded;
    QCOMPARE(bitmap.PixelFormat(), format);
    QCOMPARE(bitmap.Width(), 2);
    QCOMPARE(bitmap.Height(), 2);
    // True-colour loads carry no palette.
    QVERIFY(bitmap.Palette().empty());
    QCOMPARE(bitmap.Pixel(0, 0), TColor(colour));
    QCOMPARE(bitmap.Pixel(1, 0), clBlack);
    QCOMPARE(bitmap.Pixel(0, 1), TColor(colour));
    QCOMPARE(bitmap.Pixel(1, 1), TColor(colour));
}

void TestBmpReader::rle_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<TBytes>("data");
    QTest::addColumn<QStringList>("rows");

    // 6 x 3 pictures; the data start with the bottom row.
    QTest::newRow("rle8 runs, end of line, end of bitmap")
        << 8 << Bytes({3, 1, 3, 2, 0, 0, 6, 3, 0, 0, 2, 4, 0, 1}) << QStringList{"440000", "333333", "111222"};
    // 0,4 is an absolute run of four literal indices with no pad because four is even; then 2,9 is
    // a run of two 9s.
    QTest::newRow("rle8 absolute, even") << 8 << Bytes({0, 4, 5, 6, 7, 8, 2, 9, 0, 1})
                                         << QStringList{"000000", "000000", "567899"};
    // Three literal indices leave the run odd, so a pad byte follows before the next command.
    QTest::newRow("rle8 absolute, odd with pad")
        << 8 << Bytes({0, 3, 5, 6, 7, 0, 3, 1, 0, 1}) << QStringList{"000000", "000000", "567111"};
    // After two 1s the delta 0,2,2,1 moves 2 right and 1 up, to x = 4 of the middle row, where two
    // 3s go.
    QTest::newRow("rle8 delta") << 8 << Bytes({2, 1, 0, 2, 2, 1, 2, 3, 0, 1})
                                << QStringList{"000000", "000033", "110000"};
    // A run of 8 is clipped to the 6 pixels of the row; the end of line then moves to the next
    // row.
    QTest::newRow("rle8 run clipped at the right edge")
        << 8 << Bytes({8, 5, 0, 0, 1, 6, 0, 1}) << QStringList{"000000", "600000", "555555"};
    // Eight literals from x = 1: only 2 to 6 fit. The rest are read and dropped, and so is the run
    // of 1 that follows, past the edge.
    QTest::newRow("rle8 absolute clipped at the right edge")
        << 8 << Bytes({1, 1, 0, 8, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 0, 1}) << QStringList{"000000", "000000", "123456"};
    // A delta of 9 to the right leaves the row; the run after it lands past the edge and draws
    // nothing.
    QTest::newRow("rle8 delta past the right edge")
        << 8 << Bytes({0, 2, 9, 0, 2, 7, 0, 1}) << QStringList{"000000", "000000", "000000"};
    // A delta of 9 rows up leaves the picture and ends decoding, so the run of 5 after it is never
    // drawn.
    QTest::newRow("rle8 delta past the top ends it")
        << 8 << Bytes({1, 1, 0, 2, 0, 9, 5, 2, 0, 1}) << QStringList{"000000", "000000", "100000"};
    // Four ends of line move past the three rows, so the run after them draws nothing.
    QTest::newRow("rle8 end of line past the top")
        << 8 << Bytes({0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 1}) << QStringList{"000000", "000000", "000000"};
    // Data that simply end, without 0,1, still give the pixels decoded so far.
    QTest::newRow("rle8 data end without end mark") << 8 << Bytes({6, 1}) << QStringList{"000000", "000000", "111111"};
    // An odd absolute run at the very end may lack its pad byte.
    QTest::newRow("rle8 last pad byte missing")
        << 8 << Bytes({0, 3, 5, 6, 7}) << QStringList{"000000", "000000", "567000"};
    // RLE4 runs alternate the byte's two nibbles: 5 of 0x12 gives 1,2,1,2,1 and leaves the sixth
    // pixel at 0.
    QTest::newRow("rle4 runs") << 4 << Bytes({5, 0x12, 0, 0, 6, 0x34, 0, 1})
                               << QStringList{"000000", "343434", "121210"};
    // Five literal nibbles fill three bytes; with the pad byte the run ends on an even count.
    QTest::newRow("rle4 absolute, odd count")
        << 4 << Bytes({0, 5, 0x12, 0x34, 0x50, 0, 0, 1}) << QStringList{"000000", "000000", "123450"};
    // Three nibbles fill two bytes, an even count, so no pad follows; the run 1,0xFF then writes a
    // single F.
    QTest::newRow("rle4 absolute, two bytes")
        << 4 << Bytes({0, 3, 0x12, 0x30, 1, 0xFF, 0, 1}) << QStringList{"000000", "000000", "123F00"};
    // FF, then a delta of 3 right and 2 up to x = 5 of the top row; the run there writes A, and B
    // falls past the edge.
    QTest::newRow("rle4 delta") << 4 << Bytes({2, 0xFF, 0, 2, 3, 2, 2, 0xAB, 0, 1})
                                << QStringList{"00000A", "000000", "FF0000"};
    // Nine nibbles are clipped to the six pixels of the row.
    QTest::newRow("rle4 run clipped at the right edge")
        << 4 << Bytes({9, 0x12, 0, 1}) << QStringList{"000000", "000000", "121212"};
}

void TestBmpReader::rle()
{
    QFETCH(int, bits);
    QFETCH(TBytes, data);
    QFETCH(QStringList, rows);
    TBmpBuilder b;
    b.Width = 6;
    b.Height = 3;
    b.BitCount = unsigned(bits);
    // Compression 1 is RLE8 and 2 is RLE4.
    b.Compression = bits == 8 ? 1 : 2;
    // Sixteen entries cover every index used in these rows.
    b.Palette = DistinctPalette(16);
    b.Pixels = data;
    const auto loaded = Load(b.Build());
    const TBitmap& bitmap = *loaded;
    QCOMPARE(bitmap.PixelFormat(), bits == 8 ? pf8bit : pf4bit);
    QCOMPARE(bitmap.Palette(), b.Palette);
    QCOMPARE(IndexRows(bitmap), rows);
}

void TestBmpReader::rleSkippedPixelsArePaletteEntryZero()
{
    TBmpBuilder b;
    b.Width = 4;
    b.Height = 2;
    b.Compression = 1;
    b.Palette = {RGB(200, 0, 200), clWhite};
    // A delta of 3 right on the bottom row, then one pixel of index 1, then end of bitmap. The top
    // row is never written, and neither are the skipped pixels.
    b.Pixels = Bytes({0, 2, 3, 0, 1, 1, 0, 1});
    const auto loaded = Load(b.Build());
    const TBitmap& bitmap = *loaded;
    // Entry 0 is not black, so pixels left by a skip are seen to take entry 0 rather than black.
    QCOMPARE(bitmap.Pixel(0, 0), RGB(200, 0, 200));
    QCOMPARE(bitmap.Pixel(3, 1), clWhite);
    QCOMPARE(bitmap.Pixel(0, 1), RGB(200, 0, 200));
}

void TestBmpReader::rleReadInPieces_data()
{
    QTest::addColumn<int>("bits");
    QTest::newRow("rle8") << 8;
    QTest::newRow("rle4") << 4;
}

// Run-length data far longer than the reader's buffer, with runs of every
// length, so that commands straddle each refill of the buffer: the file
// gives the very pixels the bytes in memory give, and the ones encoded.
void TestBmpReader::rleReadInPieces()
{
    QFETCH(int, bits);
    const int width = 700;
    const int height = 400;
    const unsigned mask = bits == 8 ? 0xFF : 0x0F;
    // An index that changes with x and y, masked to the depth, so any pixel out of place shows up.
    auto index = [&](int x, int y) { return unsigned(x * 7 + y * 13 + x / 50) & mask; };
    TBytes data;
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // Files store rows bottom-up, so the first encoded row is the last picture row.
        const int y = height - 1 - fileRow;
        int x = 0;
        // The run length starts at a different value on each row, grows by 3 and wraps once it
        // passes 253, so commands fall at every offset of the buffer.
        for (int length = 3 + fileRow % 11; x < width; length = length % 253 + 3) {
            const int count = std::min(length, width - x);
            // Absolute mode needs at least 3 pixels, since counts 0 to 2 after a zero byte are
            // escapes; shorter pieces become runs of one pixel each. At RLE4 the index goes in the
            // high nibble.
            if (count < 3) {
                // A repeat run of one index per pixel.
                for (int i = 0; i < count; ++i, ++x)
                    data.insert(data.end(), {1, std::uint8_t(bits == 8 ? index(x, y) : index(x, y) << 4)});
                continue;
            }
            data.insert(data.end(), {0, std::uint8_t(count)});
            const std::size_t start = data.size();
            for (int i = 0; i < count; ++i, ++x) {
                if (bits == 8)
                    data.push_back(std::uint8_t(index(x, y)));
                else if (i % 2 == 0)
                    data.push_back(std::uint8_t(index(x, y) << 4));
                else
                    data.back() |= std::uint8_t(index(x, y));
            }
            // An absolute run must end on an even byte count, so an odd one gets a pad byte.
            if ((data.size() - start) % 2)
                data.push_back(0);
        }
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    // Checks that the encoding is more than 128 KiB long.
    QVERIFY(data.size() > 2 * 64 * 1024);

    TBmpBuilder b;
    b.Width = width;
    b.Height = height;
    b.BitCount = unsigned(bits);
    b.Compression = bits == 8 ? 1 : 2;
    // A full table for the depth, since the index spans every value of the mask.
    b.Palette = DistinctPalette(bits == 8 ? 256 : 16);
    b.Pixels = data;
    const auto loaded = Load(b.Build());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Index(*loaded, x, y) != index(x, y))
                QFAIL(qPrintable(QString("pixel %1, %2 is %3").arg(x).arg(y).arg(Index(*loaded, x, y))));
}

void TestBmpReader::rleReadNoFurtherThanNeeded_data()
{
    QTest::addColumn<int>("dropped");
    QTest::addColumn<QString>("message");
    // 1 x 1 in 8 bits: rows of 4 pixels, so at most 4 x 4 + 2 + 2 = 20 bytes.
    // The pixel's run and dropped runs past the edge fill them; a command cut
    // short follows.
    QTest::newRow("the longest encoding used up: what follows is not read") << 9 << QString();
    // With 8 dropped runs the 18 bytes fall 2 short of it, so the reader goes on, meets the lone
    // byte and runs out of data.
    QTest::newRow("2 bytes short of it: the cut command is read") << 8 << QString(ReadError);
}

void TestBmpReader::rleReadNoFurtherThanNeeded()
{
    QFETCH(int, dropped);
    QFETCH(QString, message);
    TBmpBuilder b;
    b.Compression = 1;
    b.Palette = {clBlack, clWhite};
    // The picture's only pixel gets index 1; each 1,0 after it draws past the edge.
    b.Pixels = Bytes({1, 1});
    for (int i = 0; i < dropped; ++i)
        b.Pixels.insert(b.Pixels.end(), {1, 0});
    // A lone command byte with its second byte missing.
    b.Pixels.push_back(3);
    for (bool fromFile : {false, true}) {
        TBitmap target;
        QCOMPARE(LoadError(b.Build(), target, fromFile), message);
        if (message.isEmpty())
            QCOMPARE(target.Pixel(0, 0), clWhite);
    }
}

void TestBmpReader::widenedRowsReadInSpans_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<std::uint32_t>("compression");
    // Two-bit and 16-bit files are widened to another depth on load, row by row.
    QTest::newRow("2 bits") << 2 << 0u;
    QTest::newRow("16 bits") << 16 << 0u;
    QTest::newRow("bit fields, 16 bits") << 16 << 3u;
    QTest::newRow("bit fields, 32 bits") << 32 << 3u;
}

// Rows wider than the reader's span of 65536 pixels, read from a file piece
// by piece: the same pixels as from memory, the span edges included.
void TestBmpReader::widenedRowsReadInSpans()
{
    QFETCH(int, bits);
    QFETCH(std::uint32_t, compression);
    // Two span edges fall inside each row, with 3 pixels past the second.
    const int width = 2 * 65536 + 3;
    TBmpBuilder b;
    b.Width = width;
    b.Height = 3;
    b.BitCount = unsigned(bits);
    b.Compression = compression;
    if (compression == 3)
        b.Masks = bits == 16 ? std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F}
                             : std::vector<std::uint32_t>{0xFF0000, 0xFF00, 0xFF};
    std::vector<std::vector<std::uint32_t>> rows(3, std::vector<std::uint32_t>(std::size_t(width)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x)
            rows[std::size_t(y)][std::size_t(x)]
                = std::uint32_t(x * 2654435761u + std::uint32_t(y) * 40503u) >> (32 - bits);
    if (bits == 2) {
        b.Palette = FourColours;
        std::vector<std::vector<unsigned>> indices(rows.begin(), rows.end());
        for (std::size_t y = 0; y < 3; ++y)
            indices[y].assign(rows[y].begin(), rows[y].end());
        b.Pixels = TBmpBuilder::IndexRows(width, 2, indices);
    } else {
        b.Pixels = TBmpBuilder::ValueRows(width, unsigned(bits), rows);
    }
    const auto loaded = Load(b.Build());
    QCOMPARE(loaded->Width(), width);
    // Only the 2-bit rows are checked by index here, at both sides of each span edge; for the
    // other depths Load's comparison of file and memory does the checking.
    if (bits == 2)
        for (int x : {0, 65535, 65536, 65537, width - 1})
            QCOMPARE(Index(*loaded, x, 1), rows[1][std::size_t(x)]);
}

void TestBmpReader::rowOrder_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("topDown");
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (bool topDown : {false, true})
            QTest::addRow("%d bits %s", bits, topDown ? "top-down" : "bottom-up") << bits << topDown;
}

void TestBmpReader::rowOrder()
{
    QFETCH(int, bits);
    QFETCH(bool, topDown);
    // Three rows: white, black, white + black; the same picture either way.
    TBmpBuilder b;
    b.Width = 2;
    // A negative height marks top-down row order.
    b.Height = topDown ? -3 : 3;
    b.BitCount = unsigned(bits);
    if (bits <= 8) {
        b.Palette = {clBlack, clWhite};
        // The flag makes the builder write the rows in the file order that matches the height's
        // sign.
        b.Pixels = TBmpBuilder::IndexRows(2, unsigned(bits), {{1, 1}, {0, 0}, {1, 0}}, topDown);
    } else {
        // The full 5-5-5 value at 16 bits and the full 8-8-8 value otherwise.
        const std::uint32_t white = bits == 16 ? 0x7FFF : 0xFFFFFF;
        b.Pixels = TBmpBuilder::ValueRows(2, unsigned(bits), {{white, white}, {0, 0}, {white, 0}}, topDown);
    }
    const auto loaded = Load(b.Build());
    const TBitmap& bitmap = *loaded;
    QCOMPARE(bitmap.Height(), 3);
    QCOMPARE(Colours(bitmap), (std::vector<TColor>{clWhite, clWhite, clBlack, clBlack, clWhite, clBlack}));
}

void TestBmpReader::offBits_data()
{
    QTest::addColumn<TBmpBuilder>("builder");

    TBmpBuilder gap = SmallPicture();
    // Ten spare bytes between the table and the pixels: the pixels must be read from bfOffBits.
    gap.Gap = 10;
    QTest::newRow("gap after the colour table") << gap;

    TBmpBuilder gap24;
    gap24.Width = 3;
    gap24.Height = 2;
    gap24.BitCount = 24;
    gap24.Gap = 7;
    gap24.Pixels = TBmpBuilder::ValueRows(3, 24, {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0xFF0000, 0x00FF00}});
    QTest::newRow("gap before 24-bit pixels") << gap24;

    // A five-entry table in a 24-bit file: it is passed over and the pixels are read from
    // bfOffBits.
    TBmpBuilder unused = gap24;
    unused.Gap = 0;
    unused.Palette = DistinctPalette(5);
    unused.ColorsUsed = 5;
    QTest::newRow("unused colour table before 24-bit pixels") << unused;

    // With bfOffBits 0 the pixels are taken to follow a full 256-entry table, so the builder
    // writes all 256 entries with the first four matching the picture.
    TBmpBuilder zero = SmallPicture();
    zero.Palette = DistinctPalette(256);
    for (std::size_t i = 0; i < FourColours.size(); ++i)
        zero.Palette[i] = FourColours[i];
    zero.OffBits = 0;
    QTest::newRow("bfOffBits 0: pixels follow the full table") << zero;
}

void TestBmpReader::offBits()
{
    QFETCH(TBmpBuilder, builder);
    const auto loaded = Load(builder.Build());
    const TBitmap& bitmap = *loaded;
    // Each case must decode to the same six colours.
    QCOMPARE(Colours(bitmap), SmallColours);
}

void TestBmpReader::colourTable_data()
{
    QTest::addColumn<TBmpBuilder>("builder");
    QTest::addColumn<int>("paletteSize");
    QTest::addColumn<std::vector<TColor>>("colours");

    // Index 3 lies past a table of two or three entries and reads black.
    TBmpBuilder used = SmallPicture();
    // biClrUsed limits the table to 2 entries, so indices 2 and 3 both read black.
    used.ColorsUsed = 2;
    used.Palette = {clRed, clLime};
    QTest::newRow("biClrUsed 2 of 256") << used << 2
                                        << std::vector<TColor>{clRed, clLime, clBlack, clBlack, clRed, clLime};

    TBmpBuilder shortTable = SmallPicture();
    // Three entries and no colour count: bfOffBits alone gives the end of the table.
    shortTable.Palette = {clRed, clLime, clBlue};
    QTest::newRow("short table, end given by bfOffBits")
        << shortTable << 3 << std::vector<TColor>{clRed, clLime, clBlue, clBlack, clRed, clLime};

    TBmpBuilder os2 = shortTable;
    // The same short table under the 12-byte header, whose entries are three bytes each.
    os2.HeaderSize = 12;
    QTest::newRow("short table, OS/2 1.x")
        << os2 << 3 << std::vector<TColor>{clRed, clLime, clBlue, clBlack, clRed, clLime};

    TBmpBuilder single;
    single.Width = 2;
    single.BitCount = 1;
    single.ColorsUsed = 1;
    // A one-entry table at one bit: index 1 lies past it and reads black.
    single.Palette = {clWhite};
    single.Pixels = TBmpBuilder::IndexRows(2, 1, {{0, 1}});
    QTest::newRow("1 bit, one entry") << single << 1 << std::vector<TColor>{clWhite, clBlack};

    TBmpBuilder usedBeyondOffBits = SmallPicture();
    // biClrUsed asks for 4 entries but only 2 come before bfOffBits; the table stops there, and
    // the pixel bytes are not read as colours.
    usedBeyondOffBits.ColorsUsed = 4;
    usedBeyondOffBits.Palette = {clRed, clLime};
    usedBeyondOffBits.Pixels = TBmpBuilder::IndexRows(3, 8, {{0, 1, 1}, {0, 0, 1}});
    QTest::newRow("biClrUsed reaching into the pixels")
        << usedBeyondOffBits << 2 << std::vector<TColor>{clRed, clLime, clLime, clRed, clRed, clLime};
}

void TestBmpReader::colourTable()
{
    QFETCH(TBmpBuilder, builder);
    QFETCH(int, paletteSize);
    QFETCH(std::vector<TColor>, colours);
    const auto loaded = Load(builder.Build());
    const TBitmap& bitmap = *loaded;
    QCOMPARE(int(bitmap.Palette().size()), paletteSize);
    QCOMPARE(Colours(bitmap), colours);
}

void TestBmpReader::lastRowWithoutPadding()
{
    TBmpBuilder b;
    b.Width = 3;
    b.Height = 2;
    b.BitCount = 24;
    b.Pixels = TBmpBuilder::ValueRows(3, 24, {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0xFF0000, 0x00FF00}});
    // At 24 bits a 3-pixel row is 9 bytes plus 3 of padding; dropping the last 3 bytes removes the
    // padding of the last row in the file, and the load must still succeed.
    b.Pixels.resize(b.Pixels.size() - 3);
    QCOMPARE(Colours(*Load(b.Build())), SmallColours);
}

void TestBmpReader::largeOneBitSheet()
{
    // A font sheet of 4096 x 4096 pixels stays at one bit: 2 MB.
    TBitmap sheet;
    sheet.SetPixelFormat(pf1bit);
    // 4096 pixels at one bit are 512 bytes per row.
    sheet.SetSize(4096, 4096);
    for (int y = 0; y < 4096; y += 7)
        sheet.ScanLine(y)[y / 8] = 0xA5;
    const TBytes bytes = TBmpWriter::Encode(sheet);
    const auto loaded = Load(bytes);
    QCOMPARE(loaded->PixelFormat(), pf1bit);
    QCOMPARE(loaded->BytesPerLine(), std::size_t(512));
    for (int y = 0; y < 4096; ++y)
        QVERIFY(std::memcmp(loaded->ScanLine(y), sheet.ScanLine(y), 512) == 0);
}

void TestBmpReader::emptyFile()
{
    TBitmap target;
    SetPrevious(target);
    int changes = 0;
    target.OnChange = [&] { ++changes; };
    // Zero bytes are no error: the target is emptied and notified once, unlike one byte, which the
    // errors table rejects.
    TBmpReader::LoadFromBuffer(nullptr, 0, target);
    QVERIFY(target.Empty());
    QCOMPARE(target.Width(), 0);
    QCOMPARE(target.Height(), 0);
    QCOMPARE(changes, 1);

    QTemporaryDir dir;
    const std::string name = dir.filePath("empty.bmp").toStdString();
    // Creates a file of zero bytes, which must load as empty just as the empty buffer does.
    std::ofstream(name, std::ios::binary).close();
    TBitmap fromFile;
    SetPrevious(fromFile);
    TBmpReader::LoadFromFile(name, fromFile);
    QCOMPARE(fromFile.Width(), 0);
    QCOMPARE(fromFile.Height(), 0);
}

void TestBmpReader::loadFiresOneNotification()
{
    TBitmap target;
    int changes = 0;
    target.OnChange = [&] { ++changes; };
    const TBytes bytes = SmallPicture().Build();
    TBmpReader::LoadFromBuffer(bytes.data(), bytes.size(), target);
    // A load fires exactly one notification.
    QCOMPARE(changes, 1);
    QCOMPARE(Colours(target), SmallColours);
}

void TestBmpReader::errors_data()
{
    QTest::addColumn<TBytes>("bytes");
    QTest::addColumn<QString>("message");

    const TBytes good = SmallPicture().Build();
    // The first size bytes of the good file.
    auto cut = [&](std::size_t size) { return TBytes(good.begin(), good.begin() + std::ptrdiff_t(size)); };
    // Applies one change to a copy of the builder and builds the file.
    auto with = [](TBmpBuilder b, auto change) {
        change(b);
        return b.Build();
    };

    // One byte cannot hold the signature, so the read fails before anything can be judged.
    QTest::newRow("one byte") << TBytes{'B'} << ReadError;
    QTest::newRow("not BM") << with(SmallPicture(), [](TBmpBuilder& b) { b.Signature[0] = 'X'; }) << Invalid;
    QTest::newRow("OS/2 bitmap array") << with(SmallPicture(), [](TBmpBuilder& b) { b.Signature[1] = 'A'; }) << Invalid;
    // Shorter than a file header yet reported as invalid, because it does not start with the
    // signature; the 10-byte cut of a good file, which does, gives a read error.
    QTest::newRow("text file") << Bytes({'h', 'e', 'l', 'l', 'o'}) << Invalid;
    QTest::newRow("file header cut") << cut(10) << ReadError;
    // 30 bytes end inside the 40-byte info header that follows the 14-byte file header.
    QTest::newRow("info header cut") << cut(30) << ReadError;
    const TBytes core = with(SmallPicture(), [](TBmpBuilder& b) { b.HeaderSize = 12; });
    // 20 bytes end inside the 12-byte header, which runs to byte 26.
    QTest::newRow("OS/2 1.x header cut") << TBytes(core.begin(), core.begin() + 20) << ReadError;
    // Sizes absent from headerSizes' list are refused, whatever the bytes that follow.
    for (int size : {0, 11, 14, 17, 41, 66, 100, 200}) {
        TBytes bytes = good;
        Put32(bytes, 14, std::uint32_t(size));
        QTest::addRow("header size %d", size) << bytes << Invalid;
    }
    // Plane counts other than 1 are refused.
    for (unsigned planes : {0u, 2u, 30000u})
        QTest::addRow("planes %u", planes)
            << with(SmallPicture(), [=](TBmpBuilder& b) { b.Planes = planes; }) << Invalid;
    // Depths outside 1, 2, 4, 8, 16, 24 and 32 are refused.
    for (unsigned bits : {0u, 3u, 5u, 48u, 64u, 30000u})
        QTest::addRow("bit count %u", bits)
            << with(SmallPicture(), [=](TBmpBuilder& b) { b.BitCount = bits; }) << Invalid;
    QTest::newRow("JPEG inside") << with(SmallPicture(), [](TBmpBuilder& b) { b.Compression = 4; }) << Invalid;
    QTest::newRow("PNG inside") << with(SmallPicture(), [](TBmpBuilder& b) { b.Compression = 5; }) << Invalid;
    QTest::newRow("compression 7") << with(SmallPicture(), [](TBmpBuilder& b) { b.Compression = 7; }) << Invalid;
    // Bit fields are accepted only at 16 and 32 bits, RLE4 only at 4 and RLE8 only at 8.
    QTest::newRow("bit fields on 8 bits") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.Compression = 3;
        b.Masks = {0xE0, 0x1C, 0x03};
    }) << Invalid;
    QTest::newRow("RLE4 on 8 bits") << with(SmallPicture(), [](TBmpBuilder& b) { b.Compression = 2; }) << Invalid;
    QTest::newRow("RLE8 on 4 bits") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.Compression = 1;
        b.BitCount = 4;
    }) << Invalid;
    // Under the 64-byte header, compression 3 and 4 are refused, though under 40 bytes compression
    // 3 is bit fields.
    QTest::newRow("OS/2 2.x Huffman") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.HeaderSize = 64;
        b.BitCount = 1;
        b.Compression = 3;
    }) << Invalid;
    QTest::newRow("OS/2 2.x RLE24") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.HeaderSize = 64;
        b.BitCount = 24;
        b.Compression = 4;
    }) << Invalid;
    QTest::newRow("width 0") << with(SmallPicture(), [](TBmpBuilder& b) { b.Width = 0; }) << Invalid;
    QTest::newRow("negative width") << with(SmallPicture(), [](TBmpBuilder& b) { b.Width = -3; }) << Invalid;
    QTest::newRow("height 0") << with(SmallPicture(), [](TBmpBuilder& b) { b.Height = 0; }) << Invalid;
    QTest::newRow("OS/2 1.x width 0") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.HeaderSize = 12;
        b.Width = 0;
    }) << Invalid;
    // INT_MIN has no positive counterpart, so it cannot stand for a top-down height.
    QTest::newRow("most negative height")
        << with(SmallPicture(), [](TBmpBuilder& b) { b.Height = INT_MIN; }) << Invalid;
    // Run-length data are refused in top-down order.
    QTest::newRow("top-down RLE8") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.Compression = 1;
        b.Height = -2;
        b.Pixels = Bytes({3, 1, 0, 1});
    }) << Invalid;
    QTest::newRow("top-down RLE4") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.Compression = 2;
        b.BitCount = 4;
        b.Height = -2;
        b.Pixels = Bytes({3, 0x11, 0, 1});
    }) << Invalid;
    // A colour count above 2^bits is refused: 257 for 8 bits, 3 for 1 bit.
    QTest::newRow("257 colours for 8 bits")
        << with(SmallPicture(), [](TBmpBuilder& b) { b.ColorsUsed = 257; }) << Invalid;
    QTest::newRow("3 colours for 1 bit") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.BitCount = 1;
        b.ColorsUsed = 3;
    }) << Invalid;
    QTest::newRow("huge colour count") << with(SmallPicture(), [](TBmpBuilder& b) { b.ColorsUsed = 305402420; })
                                       << Invalid;

    const TBytes fullTable = with(SmallPicture(), [](TBmpBuilder& b) {
        b.Palette = DistinctPalette(256);
        b.OffBits = 14 + 40 + 1024;
    });
    // A 1024-byte table cut after 500 bytes.
    QTest::newRow("colour table cut") << TBytes(fullTable.begin(), fullTable.begin() + 14 + 40 + 500) << ReadError;
    // The good file's four entries start at byte 54, so cutting at 56 ends inside the first one.
    QTest::newRow("short colour table cut") << TBytes(good.begin(), good.begin() + 14 + 40 + 2) << ReadError;
    const TBytes masks = with(TBmpBuilder(), [](TBmpBuilder& b) {
        b.BitCount = 16;
        b.Compression = 3;
        b.Masks = {0xF800, 0x07E0, 0x001F};
        b.Pixels = TBmpBuilder::ValueRows(1, 16, {{0xFFFF}});
    });
    // The 12 bytes of masks after the 40-byte header are cut after 6.
    QTest::newRow("masks cut") << TBytes(masks.begin(), masks.begin() + 14 + 40 + 6) << ReadError;
    QTest::newRow("pixels cut") << cut(good.size() - 4) << ReadError;
    // The good file's pixels are 2 rows of 4 bytes (3 pixels plus 1 of padding), so removing 8
    // bytes removes them all.
    QTest::newRow("no pixels") << cut(good.size() - 8) << ReadError;
    QTest::newRow("bfOffBits past the end")
        << with(SmallPicture(), [](TBmpBuilder& b) { b.OffBits = 5000; }) << ReadError;
    // A size that could be held but whose pixels the file lacks reports a read error, not a
    // resource error.
    QTest::newRow("30000 x 30000 in a tiny file") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.BitCount = 1;
        b.Width = 30000;
        b.Height = 30000;
        b.Palette = {clBlack, clWhite};
    }) << ReadError;
    // 3000000 x 2000000 pixels at 3 bytes each are 18 million million bytes.
    QTest::newRow("3000000 x 2000000, too large to hold") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.BitCount = 24;
        b.Width = 3000000;
        b.Height = 2000000;
        b.Palette.clear();
    }) << OutOfResources;
    QTest::newRow("largest width and height") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.BitCount = 32;
        b.Width = INT_MAX;
        b.Height = -INT_MAX;
        b.Palette.clear();
    }) << OutOfResources;
    // Refused for its size even though RLE data may legally end early, as rle's "data end without
    // end mark" shows.
    QTest::newRow("RLE too large to hold") << with(SmallPicture(), [](TBmpBuilder& b) {
        b.Compression = 1;
        b.Width = 60000;
        b.Height = 60000;
        b.Pixels = Bytes({0, 1});
    }) << OutOfResources;
    const auto rle = [&](TBytes data) {
        return with(SmallPicture(), [&](TBmpBuilder& b) {
            b.Compression = 1;
            b.Pixels = data;
        });
    };
    // Each ends inside a command: a run missing its index, a delta missing its second value, and
    // five literals with only three present.
    QTest::newRow("RLE cut in a command") << rle(Bytes({2, 1, 3})) << ReadError;
    QTest::newRow("RLE cut in a delta") << rle(Bytes({0, 2, 1})) << ReadError;
    QTest::newRow("RLE cut in an absolute run") << rle(Bytes({0, 5, 1, 2, 3})) << ReadError;
}

void TestBmpReader::errors()
{
    QFETCH(TBytes, bytes);
    QFETCH(QString, message);

    // Each case is loaded from memory and from a file, into a target that already holds
    // SetPrevious's picture.
    for (bool fromFile : {false, true}) {
        TBitmap target;
        SetPrevious(target);
        TBitmap before;
        SetPrevious(before);
        int changes = 0;
        target.OnChange = [&] { ++changes; };
        QCOMPARE(LoadError(bytes, target, fromFile), message);

        // The target keeps the picture it held, untouched and unnotified.
        QCOMPARE(changes, 0);
        QVERIFY(TestSupport::SameBitmap(target, before));
    }
}

void TestBmpReader::fileErrors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Makes the temporary folder the working folder, so relative names resolve in it.
    const TWorkingDirectory inDir(dir.path());
    QVERIFY(inDir.Entered());
    const QString base = QDir::current().absolutePath();

    auto error = [](const std::string& name, TBitmap& target) -> QString {
        try {
            TBmpReader::LoadFromFile(name, target);
        } catch (const EPlatformError& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    };

    TBitmap target;
    SetPrevious(target);
    // A name relative to the working folder is reported with its full path.
    QCOMPARE(error("missing.bmp", target), "Cannot open file " + base + "/missing.bmp");
    QCOMPARE(error((base + "/missing.bmp").toStdString(), target), "Cannot open file " + base + "/missing.bmp");
    // A folder with a file's name cannot be opened as a picture.
    QVERIFY(QDir(base).mkdir("folder.bmp"));
    QCOMPARE(error("folder.bmp", target), "Cannot open file " + base + "/folder.bmp");
    // A failed open leaves the target's earlier picture.
    QCOMPARE(target.Width(), 5);
    QCOMPARE(target.PixelFormat(), pf4bit);

    // A good file loads, a bad one after it leaves the good picture.
    const TBytes good = SmallPicture().Build();
    std::ofstream(base.toStdString() + "/good.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    std::ofstream(base.toStdString() + "/text.bmp", std::ios::binary) << "not a picture";
    TBitmap loaded;
    // A relative name loads from the working folder.
    TBmpReader::LoadFromFile("good.bmp", loaded);
    QCOMPARE(Colours(loaded), SmallColours);
    QCOMPARE(error("text.bmp", loaded), QString(Invalid));
    QCOMPARE(Colours(loaded), SmallColours);
}

void TestBmpReader::unreadableFile()
{
    // Root can read a file without read permission, so the open would succeed.
    if (geteuid() == 0)
        QSKIP("Running as root, which can read a file without read permission");
    QTemporaryDir dir;
    const QString name = dir.filePath("locked.bmp");
    const TBytes good = SmallPicture().Build();
    std::ofstream(name.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    // Leaves only the owner's write permission, so the file cannot be opened for reading.
    QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
    TBitmap target;
    SetPrevious(target);
    try {
        TBmpReader::LoadFromFile(name.toStdString(), target);
        QFAIL("An unreadable file loaded");
    } catch (const EPlatformError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "Cannot open file " + name);
    }
    // The refusal leaves the target as SetPrevious made it.
    QCOMPARE(target.Width(), 5);
}

QTEST_APPLESS_MAIN(TestBmpReader)
#include "tst_BmpReader.moc"

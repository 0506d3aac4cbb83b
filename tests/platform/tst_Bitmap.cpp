// The bitmap on its own: the packed-row accessor it stores pixels with, the
// conversions between its depths, size changes, its copies and hand-overs.
#include "TBitmap.h"
#include "TColor.h"
#include "TPackedRow.h"
#include "TPixelRows.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

// Maps a bit count to the pixel format whose BitsPerPixel equals it, trying the 1, 4, 8 and 32-bit
// formats in turn; any count none of them matches, 24 among them, falls through to pf24bit.
TPixelFormat FormatOf(int bits)
{
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf32bit})
        if (TBitmap::BitsPerPixel(format) == bits)
            return format;
    return pf24bit;
}

QString Text(const TBitmap& bitmap)
{
    // Reads every pixel back through TPixelRows and renders it as row text, so a bitmap compares
    // directly with the expected row strings of the data tables.
    return QString::fromStdString(TPixelRows::Text(TPixelRows::Read(bitmap)));
}

void Fill(TBitmap& bitmap, const QString& rows, TPixelFormat format)
{
    // Builds a picture from row text in the given format; the width comes from the length of a
    // row, as formatConversion checks against Rows(...)[0].size().
    TPixelRows::Fill(bitmap, TPixelRows::Rows(rows.toStdString()), format);
}

std::vector<TColor> Colours(const QString& letters)
{
    std::vector<TColor> colours;
    // One colour per letter, looked up by its Latin-1 byte, so a palette can be written as a short
    // letter string such as "RT".
    for (QChar c : letters)
        colours.push_back(TPixelRows::ColorOf(c.toLatin1()));
    return colours;
}

QString Letters(const std::vector<TColor>& colours)
{
    QString letters;
    // The reverse of Colours: turns a palette into its letters so palettes compare as plain
    // strings.
    for (TColor c : colours)
        letters += QChar(TPixelRows::LetterOf(c));
    return letters;
}

std::vector<std::uint8_t> Bytes(const QString& hex)
{
    // Hex text to bytes, two digits per byte: "A50F" gives {0xA5, 0x0F}.
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

QString Hex(const std::vector<std::uint8_t>& bytes)
{
    // Upper-case hex, so the result matches the data columns, which are written in capitals.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex().toUpper());
}

// Every stored byte of the picture, row after row, padding included.
QString StoredBytes(const TBitmap& bitmap)
{
    std::vector<std::uint8_t> bytes;
    // Each row is taken BytesPerLine long from its ScanLine, so the bytes past the last pixel are
    // part of the comparison too; shrinkingForgetsWhatItCut and clone depend on this.
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.BytesPerLine());
    return Hex(bytes);
}

// Index-to-character table: index 10 maps to 'A'. Both the piece table's Fill and its Expand are
// given it.
const char Digits[] = "0123456789ABCDEF";

// The pixels from..from + count - 1 of row as index digits, by a piece table.
template <unsigned Bits, unsigned PieceBits>
QString Expanded(const std::vector<std::uint8_t>& row, std::size_t from, std::size_t count)
{
    // The template arguments come straight from the caller; the test cases use 1/8, 1/4 and 4/8.
    // Fill maps each index to its hex digit.
    TPieceTable<Bits, char, PieceBits> table;
    table.Fill([](unsigned index) { return Digits[index]; });
    // Guards around the output catch a write past either end.
    std::string out(count + 2, '#');
    // Writes count characters from out + 1, between the two guard characters. Expanding 2 pixels
    // gives "#10#"; a count of 0 leaves "##".
    table.Expand(row.data(), from, count, Digits, out.data() + 1);
    return QString::fromStdString(out);
}

} // namespace

// Each slot that has a _data partner runs once per row the partner adds, fetching that row's
// columns with QFETCH; takeFrom has no partner and runs once.
class TestBitmap : public QObject {
    Q_OBJECT

private slots:
    void accessor_data();
    void accessor();
    void pieceTable_data();
    void pieceTable();

    void formatConversion_data();
    void formatConversion();
    void whiteIndex_data();
    void whiteIndex();
    void setSizeKeepsTheOverlap_data();
    void setSizeKeepsTheOverlap();
    void shrinkingForgetsWhatItCut_data();
    void shrinkingForgetsWhatItCut();

    void clone_data();
    void clone();
    void takeFrom();
    void assignFiresTheNotification_data();
    void assignFiresTheNotification();
};

void TestBitmap::accessor_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("x");
    QTest::addColumn<uint>("index");
    QTest::addColumn<QString>("expected");

    // The leftmost pixel sits in the high bits of its byte.
    QTest::newRow("1 bit, first pixel") << 1 << "0000" << 0 << 1u << "8000";
    // x = 7 is the lowest bit of byte 0, so setting it to 1 turns the first byte into 0x01 and
    // leaves the second byte alone.
    QTest::newRow("1 bit, end of the first byte") << 1 << "0000" << 7 << 1u << "0100";
    QTest::newRow("1 bit, second byte") << 1 << "0000" << 9 << 1u << "0040";
    // x = 12 lies in byte 1 at bit 7 - 12 % 8 = 3, which gives 0x08. The row holds 16 pixels'
    // worth of bytes; 12 is simply the last pixel of a 13-pixel row.
    QTest::newRow("1 bit, row end of 13 pixels") << 1 << "0000" << 12 << 1u << "0008";
    QTest::newRow("1 bit, cleared among set ones") << 1 << "FFFF" << 9 << 0u << "FFBF";
    // Two bits per pixel: pixel 0 takes the top two bits, so index 3 gives 0xC0.
    QTest::newRow("2 bits, first pixel") << 2 << "0000" << 0 << 3u << "C000";
    QTest::newRow("2 bits, end of the first byte") << 2 << "0000" << 3 << 1u << "0100";
    // Pixel 5 is the second pair of byte 1 (bits 5..4). Writing 10 there turns 11111111 into
    // 11101111, which is 0xEF.
    QTest::newRow("2 bits, second byte") << 2 << "FFFF" << 5 << 2u << "FFEF";
    QTest::newRow("2 bits, row end of 7 pixels") << 2 << "0000" << 6 << 2u << "0008";
    QTest::newRow("4 bits, high nibble") << 4 << "0000" << 0 << 0xAu << "A000";
    QTest::newRow("4 bits, low nibble") << 4 << "0000" << 1 << 0x5u << "0500";
    QTest::newRow("4 bits, row end of 4 pixels") << 4 << "FFFF" << 3 << 0x6u << "FFF6";
    // 0x1C is wider than 4 bits. Only its low nibble, 0xC, is stored, in the high nibble of byte 1
    // because x = 2 is even.
    QTest::newRow("4 bits, only the low bits of the index count") << 4 << "0000" << 2 << 0x1Cu << "00C0";
    QTest::newRow("8 bits, second pixel") << 8 << "0000" << 1 << 0x7Eu << "007E";
    // At 8 bits a pixel is a whole byte, so x = 1 replaces byte 1 and keeps byte 0 (0x12).
    QTest::newRow("8 bits, row end") << 8 << "1234" << 1 << 0xFFu << "12FF";
}

void TestBitmap::accessor()
{
    QFETCH(int, bits);
    QFETCH(QString, row);
    QFETCH(int, x);
    QFETCH(uint, index);
    QFETCH(QString, expected);

    // The run-time accessor calls the template of each depth.
    const std::vector<std::uint8_t> before = Bytes(row);
    std::vector<std::uint8_t> after = before;
    // Calls the run-time form with the depth given as a value; SetPackedIndex and PackedIndex must
    // agree on the bit layout for the read-back checks below to pass.
    SetPackedIndex(after.data(), std::size_t(x), unsigned(bits), index);
    QCOMPARE(Hex(after), expected);

    // The stored index is the given one masked to the depth: at 4 bits the mask is 0xF, so 0x1C
    // reads back as 0xC.
    const unsigned mask = (1u << bits) - 1;
    QCOMPARE(PackedIndex(after.data(), std::size_t(x), unsigned(bits)), index & mask);
    // Every other pixel of the row reads as before.
    const std::size_t pixels = before.size() * 8 / std::size_t(bits);
    for (std::size_t other = 0; other < pixels; ++other)
        if (other != std::size_t(x))
            QCOMPARE(
                PackedIndex(after.data(), other, unsigned(bits)), PackedIndex(before.data(), other, unsigned(bits)));
}

void TestBitmap::pieceTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1 bit, whole bytes") << "1/8"
                                        << "A50F" << 0 << 16 << "#1010010100001111#";
    QTest::newRow("1 bit, from inside a byte across two") << "1/8"
                                                          << "A50F" << 3 << 10 << "#0010100001#";
    QTest::newRow("1 bit, within one byte") << "1/8"
                                            << "A50F" << 5 << 2 << "#10#";
    // 17 pixels take the whole of A5 and 0F plus the top bit of 0x80, a trailing piece shorter
    // than a byte.
    QTest::newRow("1 bit, to the row end past the whole bytes") << "1/8"
                                                                << "A50F80" << 0 << 17 << "#10100101000011111#";
    // A count of 0 writes nothing, so only the two guards remain.
    QTest::newRow("1 bit, nothing") << "1/8"
                                    << "A50F" << 4 << 0 << "##";
    QTest::newRow("1 bit by nibbles, whole bytes") << "1/4"
                                                   << "A50F" << 0 << 16 << "#1010010100001111#";
    // Pixels 2 to 14, taken a nibble at a time, begin and end part-way through a nibble: 1001 0100
    // 0011 1.
    QTest::newRow("1 bit by nibbles, both edges") << "1/4"
                                                  << "A50F" << 2 << 13 << "#1001010000111#";
    QTest::newRow("4 bits, whole bytes") << "4/8"
                                         << "A50F" << 0 << 4 << "#A50F#";
    // Nibbles A,5,0,F,3,C; the run starts on a low nibble (5) and ends on a high one (3).
    QTest::newRow("4 bits, odd start and end") << "4/8"
                                               << "A50F3C" << 1 << 4 << "#50F3#";
}

void TestBitmap::pieceTable()
{
    QFETCH(QString, table);
    QFETCH(QString, row);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(QString, expected);

    const std::vector<std::uint8_t> bytes = Bytes(row);
    QString got;
    // Template arguments must be known at compile time, so the column picks one of the three
    // instantiations; any string besides "1/8" and "1/4" takes 4/8.
    if (table == "1/8")
        got = Expanded<1, 8>(bytes, std::size_t(from), std::size_t(count));
    else if (table == "1/4")
        got = Expanded<1, 4>(bytes, std::size_t(from), std::size_t(count));
    else
        got = Expanded<4, 8>(bytes, std::size_t(from), std::size_t(count));
    QCOMPARE(got, expected);
}

void TestBitmap::formatConversion_data()
{
    QTest::addColumn<int>("fromBits");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("palette");
    QTest::addColumn<int>("toBits");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedPalette");

    // "default" stands for the target depth's own palette.
    QTest::newRow("1 to 24") << 1 << "WKW/KWK"
                             << "" << 24 << "WKW/KWK"
                             << "";
    QTest::newRow("1 to 32") << 1 << "WKW/KWK"
                             << "" << 32 << "WKW/KWK"
                             << "";
    QTest::newRow("4 to 24") << 4 << "RGBN/SYAM"
                             << "" << 24 << "RGBN/SYAM"
                             << "";
    QTest::newRow("8 to 24") << 8 << "RGB/KWY"
                             << "" << 24 << "RGB/KWY"
                             << "";
    QTest::newRow("8 to 32") << 8 << "RGB/KWY"
                             << "" << 32 << "RGB/KWY"
                             << "";
    QTest::newRow("24 to 32") << 24 << "RTS/KWY"
                              << "" << 32 << "RTS/KWY"
                              << "";
    QTest::newRow("32 to 24") << 32 << "RTS/KWY"
                              << "" << 24 << "RTS/KWY"
                              << "";
    // To one bit white is 1 and every other colour 0, almost white too.
    QTest::newRow("24 to 1") << 24 << "WRK/TWS"
                             << "" << 1 << "WKK/KWK"
                             << "default";
    QTest::newRow("32 to 1") << 32 << "KWW/WKW"
                             << "" << 1 << "KWW/WKW"
                             << "default";
    QTest::newRow("8 to 1") << 8 << "WRK/YWG"
                            << "" << 1 << "WKK/KWK"
                            << "default";
    QTest::newRow("4 to 1") << 4 << "WSK/NWM"
                            << "" << 1 << "WKK/KWK"
                            << "default";
    // To 4 or 8 bits from true colour: the nearest default entry.
    QTest::newRow("24 to 4") << 24 << "RGBN/SYAM"
                             << "" << 4 << "RGBN/SYAM"
                             << "default";
    QTest::newRow("24 to 8") << 24 << "RGB/KWY"
                             << "" << 8 << "RGB/KWY"
                             << "default";
    QTest::newRow("32 to 8") << 32 << "AMW/KGR"
                             << "" << 8 << "AMW/KGR"
                             << "default";
    // Palette to a deeper palette keeps the indices and the palette itself,
    // colours that no default palette holds included.
    QTest::newRow("1 to 4 keeps the palette") << 1 << "WKW/KWK"
                                              << "RT" << 4 << "TRT/RTR"
                                              << "RT";
    QTest::newRow("1 to 8 keeps the palette") << 1 << "WKK/KWW"
                                              << "TN" << 8 << "NTT/TNN"
                                              << "TN";
    // A 16-entry palette with the fifth entry replaced: the expected rows differ from the source
    // in one letter only, so the pixels kept their indices and are read through the same table.
    QTest::newRow("4 to 8 keeps the palette") << 4 << "KNGS/WRBY"
                                              << "KKKKTKKKSRGYBKKW" << 8 << "KTGS/WRBY"
                                              << "KKKKTKKKSRGYBKKW";
    // To a shallower palette: the nearest entry of its default palette.
    QTest::newRow("8 to 4") << 8 << "RGB/KWY"
                            << "" << 4 << "RGB/KWY"
                            << "default";
}

void TestBitmap::formatConversion()
{
    QFETCH(int, fromBits);
    QFETCH(QString, rows);
    QFETCH(QString, palette);
    QFETCH(int, toBits);
    QFETCH(QString, expected);
    QFETCH(QString, expectedPalette);

    TBitmap bitmap;
    Fill(bitmap, rows, FormatOf(fromBits));
    // The palette is set after Fill, so it replaces whatever palette Fill left before the
    // conversion starts.
    if (!palette.isEmpty())
        bitmap.SetPalette(Colours(palette));
    // Set before the conversion so the check after it can show that the transparency setting
    // survives a change of depth.
    bitmap.SetTransparentColor(clRed);
    // Recorded so the check below can show a palette target receives a new handle and not the old
    // one.
    const unsigned handleBefore = bitmap.PaletteHandle();
    int changes = 0;
    // Counts notifications from here on, so the setup above is not counted.
    bitmap.OnChange = [&] { ++changes; };

    bitmap.SetPixelFormat(FormatOf(toBits));
    // A conversion fires exactly one notification, however many parts of the bitmap it rebuilds.
    QCOMPARE(changes, 1);
    QCOMPARE(bitmap.PixelFormat(), FormatOf(toBits));
    QCOMPARE(bitmap.Width(), int(TPixelRows::Rows(rows.toStdString())[0].size()));
    QCOMPARE(Text(bitmap), expected);
    // The row stride is recomputed for the new depth; the width stays the same.
    QCOMPARE(bitmap.BytesPerLine(), TBitmap::StrideFor(bitmap.Width(), FormatOf(toBits)));
    // Transparency is no part of the pixels.
    QVERIFY(bitmap.HasTransparentColor());
    if (expectedPalette == "default") {
        // A bitmap freshly set to the target depth shows the default palette that "default" stands
        // for.
        TBitmap fresh;
        fresh.SetPixelFormat(FormatOf(toBits));
        QCOMPARE(bitmap.Palette(), fresh.Palette());
    } else {
        QCOMPARE(Letters(bitmap.Palette()), expectedPalette);
    }
    // A palette gets a handle of its own; true colour has none.
    if (toBits <= 8) {
        QVERIFY(bitmap.PaletteHandle() != 0);
        QVERIFY(bitmap.PaletteHandle() != handleBefore);
    } else {
        QCOMPARE(bitmap.PaletteHandle(), 0u);
    }

    // The same format again changes nothing.
    bitmap.SetPixelFormat(FormatOf(toBits));
    QCOMPARE(changes, 1);
}

void TestBitmap::whiteIndex_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<uint>("white");

    // Only a table whose entry 0 is white and whose entry 1 exists and is not white gives 0; no
    // white, two whites or a single entry all give 1.
    QTest::newRow("black, white") << "KW" << 1u;
    QTest::newRow("white, black") << "WK" << 0u;
    QTest::newRow("white, red") << "WR" << 0u;
    QTest::newRow("white, white") << "WW" << 1u;
    QTest::newRow("red, green") << "RG" << 1u;
    QTest::newRow("white alone") << "W" << 1u;
}

void TestBitmap::whiteIndex()
{
    QFETCH(QString, palette);
    QFETCH(uint, white);

    TBitmap bitmap;
    // A 2 x 1 picture at one bit, so the two pixels share byte 0.
    bitmap.SetPixelFormat(pf1bit);
    bitmap.SetSize(2, 1);
    bitmap.SetPalette(Colours(palette));
    QCOMPARE(bitmap.WhiteIndex(), white);
    // Setting white stores the white index, any other colour the other one.
    bitmap.SetPixel(0, 0, clWhite);
    bitmap.SetPixel(1, 0, clRed);
    // Reads the raw stored bit rather than the colour, so the check shows which index SetPixel
    // chose.
    QCOMPARE(TPackedRow<1>::Get(bitmap.ScanLine(0), 0), white);
    // clRed is not white, so it gets the other index, white ^ 1: 0 when white is 1.
    QCOMPARE(TPackedRow<1>::Get(bitmap.ScanLine(0), 1), white ^ 1u);
}

void TestBitmap::setSizeKeepsTheOverlap_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("expected");

    // New pixels are 0: black in every default palette and in true colour.
    for (int bits : {1, 4, 8, 24, 32}) {
        // The one-bit rows use only two letters because the default 1-bit palette has only two
        // colours.
        const QString rows = bits == 1 ? "WKW/KWW" : "WRG/BWY";
        const QString wider = bits == 1 ? "WKWKK/KWWKK/KKKKK" : "WRGKK/BWYKK/KKKKK";
        const QString narrower = bits == 1 ? "WK/KW" : "WR/BW";
        const QString fewerRows = bits == 1 ? "WKWKKKKKKK" : "WRGKKKKKKK";
        // 3 x 2 grows to 5 x 3; the two new columns and the new row come out as the letter for
        // index 0.
        QTest::addRow("%d bits, larger", bits) << bits << rows << 5 << 3 << wider;
        QTest::addRow("%d bits, smaller", bits) << bits << rows << 2 << 2 << narrower;
        // Width 10, height 1: the first row is kept and extended, and the second row is dropped.
        QTest::addRow("%d bits, wider and lower", bits) << bits << rows << 10 << 1 << fewerRows;
        // Width 0 leaves no pixels; the test skips the text check for this row, so the empty
        // expected text is never compared.
        QTest::addRow("%d bits, emptied", bits) << bits << rows << 0 << 2 << "";
    }
}

void TestBitmap::setSizeKeepsTheOverlap()
{
    QFETCH(int, bits);
    QFETCH(QString, rows);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, expected);

    TBitmap bitmap;
    Fill(bitmap, rows, FormatOf(bits));
    // Recorded before the resize: a size change must keep the palette and its handle.
    const auto palette = bitmap.Palette();
    const unsigned handle = bitmap.PaletteHandle();
    int changes = 0;
    bitmap.OnChange = [&] { ++changes; };

    bitmap.SetSize(width, height);
    QCOMPARE(changes, 1);
    QCOMPARE(bitmap.Width(), width);
    QCOMPARE(bitmap.Height(), height);
    // The stride follows the new width at the unchanged depth.
    QCOMPARE(bitmap.BytesPerLine(), TBitmap::StrideFor(width, FormatOf(bits)));
    QCOMPARE(bitmap.PixelFormat(), FormatOf(bits));
    QCOMPARE(bitmap.Palette(), palette);
    QCOMPARE(bitmap.PaletteHandle(), handle);
    // With width 0 there is no row text to compare.
    if (width > 0)
        QCOMPARE(Text(bitmap), expected);

    // The size held already changes nothing and fires nothing.
    bitmap.SetSize(width, height);
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    QCOMPARE(changes, 1);
}

void TestBitmap::shrinkingForgetsWhatItCut_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("narrow");
    QTest::addColumn<QString>("expected");

    // Narrower and wide again within the same stored row: the cut pixels
    // must come back as 0, not as what they were.
    QTest::newRow("1 bit, within a byte") << 1 << "WWWWWWWWWW" << 3 << "WWWKKKKKKK";
    QTest::newRow("1 bit, on a byte edge") << 1 << "WWWWWWWWWW" << 8 << "WWWWWWWWKK";
    QTest::newRow("4 bits, odd width") << 4 << "WRGBY" << 1 << "WKKKK";
    QTest::newRow("8 bits") << 8 << "WRGB" << 2 << "WRKK";
    // A 24-bit row of 2 pixels narrowed to 1: the second pixel's bytes now fall in the row's
    // padding.
    QTest::newRow("24 bits, padding holds part of a pixel") << 24 << "WW" << 1 << "WK";
    QTest::newRow("32 bits") << 32 << "WRG" << 1 << "WKK";
}

void TestBitmap::shrinkingForgetsWhatItCut()
{
    QFETCH(int, bits);
    QFETCH(QString, rows);
    QFETCH(int, narrow);
    QFETCH(QString, expected);

    TBitmap bitmap;
    Fill(bitmap, rows, FormatOf(bits));
    const int width = bitmap.Width();
    // Height stays 1; only the width is cut.
    bitmap.SetSize(narrow, 1);
    // What the row holds past the picture is 0, as the BMP reader leaves it.
    TBitmap fresh;
    // A bitmap built directly at the narrow width is the reference for every stored byte, padding
    // included.
    Fill(fresh, rows.left(narrow), FormatOf(bits));
    QCOMPARE(StoredBytes(bitmap), StoredBytes(fresh));
    // Widening back must bring in zero pixels after the kept ones.
    bitmap.SetSize(width, 1);
    QCOMPARE(Text(bitmap), expected);
}

void TestBitmap::clone_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("rows");

    // Nine pixels at one bit run into a second byte.
    QTest::newRow("1 bit") << 1 << "WKWKWKWKW/KWKWKWKWK";
    QTest::newRow("4 bits") << 4 << "RGB/SNY";
    QTest::newRow("8 bits") << 8 << "RGB/KWY";
    QTest::newRow("24 bits") << 24 << "RTB/KWS";
    QTest::newRow("32 bits") << 32 << "RTB/KWS";
}

void TestBitmap::clone()
{
    QFETCH(int, bits);
    QFETCH(QString, rows);

    TBitmap source;
    Fill(source, rows, FormatOf(bits));
    // Set so the copy can be checked for the same transparency setting.
    source.SetTransparentColor(clBtnFace);
    int sourceChanges = 0;
    source.OnChange = [&] { ++sourceChanges; };

    // Clone hands back an owning pointer to a more general type; the cast below checks that it
    // holds a TBitmap.
    const auto graphic = source.Clone();
    const auto* copy = dynamic_cast<const TBitmap*>(graphic.get());
    QVERIFY(copy);
    QCOMPARE(copy->Width(), source.Width());
    QCOMPARE(copy->Height(), source.Height());
    QCOMPARE(copy->PixelFormat(), source.PixelFormat());
    QCOMPARE(copy->BytesPerLine(), source.BytesPerLine());
    QCOMPARE(copy->Palette(), source.Palette());
    // The copy reports the same palette handle value as the source.
    QCOMPARE(copy->PaletteHandle(), source.PaletteHandle());
    QVERIFY(copy->HasTransparentColor());
    QCOMPARE(copy->TransparentColor(), source.TransparentColor());
    QCOMPARE(StoredBytes(*copy), StoredBytes(source));
    // Cloning reads the source and must not notify it.
    QCOMPARE(sourceChanges, 0);

    // Independent: a change of the copy leaves the source.
    auto* writable = dynamic_cast<TBitmap*>(graphic.get());
    writable->SetPixel(0, 0, clBlack);
    writable->SetSize(1, 1);
    // After the copy is drawn on and resized, the source still reads its original rows.
    QCOMPARE(Text(source), rows);
}

void TestBitmap::takeFrom()
{
    TBitmap source;
    Fill(source, "WRG/BKY", pf8bit);
    source.SetTransparentColor(clRed);
    const auto palette = source.Palette();
    const unsigned handle = source.PaletteHandle();
    // The stored bytes and the first row's address are recorded before the hand-over so that both
    // can be checked afterwards.
    const QString bytes = StoredBytes(source);
    const std::uint8_t* pixels = source.ScanLine(0);
    int sourceChanges = 0;
    int targetChanges = 0;
    source.OnChange = [&] { ++sourceChanges; };

    TBitmap target;
    // The target holds a different one-bit picture first, so the check shows that it is replaced
    // entirely.
    Fill(target, "KKKKK", pf1bit);
    target.OnChange = [&] { ++targetChanges; };
    // TakeFrom takes an rvalue; only the target is notified, once.
    target.TakeFrom(std::move(source));

    QCOMPARE(targetChanges, 1);
    QCOMPARE(sourceChanges, 0);
    QCOMPARE(target.Width(), 3);
    QCOMPARE(target.Height(), 2);
    QCOMPARE(target.PixelFormat(), pf8bit);
    QCOMPARE(target.BytesPerLine(), TBitmap::StrideFor(3, pf8bit));
    QCOMPARE(target.Palette(), palette);
    QCOMPARE(target.PaletteHandle(), handle);
    QVERIFY(target.HasTransparentColor());
    // On this palette picture the transparent colour reads back as clRed combined with
    // clPaletteRelative.
    QCOMPARE(target.TransparentColor(), clRed | clPaletteRelative);
    QCOMPARE(StoredBytes(target), bytes);
    // Taken, not copied.
    QCOMPARE(target.ScanLine(0), pixels);

    // The source is left empty with no size and a zero stride.
    QVERIFY(source.Empty());
    QCOMPARE(source.Width(), 0);
    QCOMPARE(source.Height(), 0);
    QCOMPARE(source.BytesPerLine(), std::size_t(0));
}

void TestBitmap::assignFiresTheNotification_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("changes");

    QTest::newRow("another bitmap") << "other" << 1;
    QTest::newRow("no bitmap") << "none" << 1;
    // Assigning a bitmap to itself changes nothing and so fires nothing.
    QTest::newRow("itself") << "self" << 0;
}

void TestBitmap::assignFiresTheNotification()
{
    QFETCH(QString, source);
    QFETCH(int, changes);

    TBitmap other;
    Fill(other, "RG/BY", pf4bit);
    TBitmap bitmap;
    Fill(bitmap, "WKW", pf1bit);
    // The target starts with a transparent colour so each case can show whether Assign keeps it.
    bitmap.SetTransparentColor(clRed);
    int fired = 0;
    int otherFired = 0;
    bitmap.OnChange = [&] { ++fired; };
    other.OnChange = [&] { ++otherFired; };

    // Dispatches on the data column to the three kinds of source: another bitmap, null, and the
    // target itself.
    if (source == "other")
        bitmap.Assign(&other);
    else if (source == "none")
        bitmap.Assign(nullptr);
    else
        bitmap.Assign(&bitmap);
    QCOMPARE(fired, changes);
    // The source of an Assign is only read and never notified.
    QCOMPARE(otherFired, 0);

    if (source == "other") {
        QCOMPARE(Text(bitmap), QString("RG/BY"));
        QCOMPARE(bitmap.PixelFormat(), pf4bit);
        // Assign copies the other bitmap's palette handle value and its lack of transparency.
        QCOMPARE(bitmap.PaletteHandle(), other.PaletteHandle());
        QVERIFY(!bitmap.HasTransparentColor());
    } else if (source == "none") {
        // Empty, without the transparency; depth and palette stay.
        QVERIFY(bitmap.Empty());
        QCOMPARE(bitmap.PixelFormat(), pf1bit);
        QVERIFY(!bitmap.HasTransparentColor());
        QCOMPARE(bitmap.Palette().size(), std::size_t(2));
    } else {
        QCOMPARE(Text(bitmap), QString("WKW"));
        QVERIFY(bitmap.HasTransparentColor());
    }
}

QTEST_APPLESS_MAIN(TestBitmap)
#include "tst_Bitmap.moc"

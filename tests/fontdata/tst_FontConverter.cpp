// The conversion run driven through a recording host: the text it builds,
// its failures, cancelling, and how often it lets the host dispatch.

#include "EPlatformError.h"
#include "PictureMakers.h"
#include "SheetFixtures.h"
#include "SysUtils.h"
#include "TFontConverter.h"
#include "TRecordingHost.h"
#include "TextLists.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace SheetFixtures;

namespace {

// The last line of a cancelled run; its encoded text ends with this line and CR LF.
constexpr const char* CancelLine = "Conversion cancelled at user's request.";

TPictureMaker NoPicture()
{
    // A null picture: the host then reports no picture at all.
    return [] { return std::shared_ptr<TPicture>(); };
}

// A scattered pattern of black and coloured pixels.
TColor Speckle(int x, int y)
{
    // The blue of 0x40 keeps every coloured pixel from being black, so "0" appears exactly where
    // (h >> 7) % 3 is 0, about one pixel in three.
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    return (h >> 7) % 3 == 0 ? clBlack : RGB(h & 0xFF, (h >> 8) & 0xFF, 0x40);
}

// Runs a conversion; the message of the error it ends with, if any.
QString RunOn(TRecordingHost& host, std::chrono::nanoseconds interval = std::chrono::milliseconds(10))
{
    // The interval sets how often the run dispatches. An interval of 0 dispatches before every
    // pixel, as zeroIntervalDispatchesBeforeEveryPixel checks.
    TFontConverter converter(host);
    converter.SetDispatchInterval(interval);
    try {
        converter.Run();
    } catch (const EPlatformError& error) {
        // An empty result means the run ended without EPlatformError, including a cancelled run.
        return QString::fromLatin1(error.what());
    }
    return QString();
}

std::vector<std::string> WithoutCount(std::vector<std::string> lines)
{
    // Indexes 3 and 4 are the glyph count and height lines, which runs that end early leave empty.
    // The vector must hold at least five lines.
    lines[3].clear();
    lines[4].clear();
    return lines;
}

// The text of a run cancelled after rowsKept pixel rows of cells, from the
// complete text: no count, the rows and the empty line after each whole
// glyph, then the cancel line.
std::vector<std::string> Cancelled(
    const std::vector<std::string>& complete, const std::string& source, int cellHeight, int rowsKept)
{
    std::vector<std::string> expected = WithoutCount(Header(source, "", ""));
    // Line runs through the complete text from index 5, the first glyph row, in step with the rows
    // kept.
    for (int row = 0, line = 5; row < rowsKept; ++row) {
        expected.push_back(complete[std::size_t(line++)]);
        // Each finished cell also keeps its empty line. For example, with cellHeight 16, rowsKept
        // 16 takes complete[5..20] plus the empty complete[21], while rowsKept 2 takes just
        // complete[5] and complete[6].
        if ((row + 1) % cellHeight == 0)
            expected.push_back(complete[std::size_t(line++)]);
    }
    expected.push_back(CancelLine);
    return expected;
}

} // namespace

class TFontConverterTest : public QObject {
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void failures_data();
    void failures();
    void cancel_data();
    void cancel();
    void cancelBatched_data();
    void cancelBatched();
    void zeroIntervalDispatchesBeforeEveryPixel();
    void pictureReplacedDuringRun();
    void pictureReplacedBetweenWholeCells();
    void wholePlaneSheet();
};

void TFontConverterTest::edgeCases_data()
{
    QTest::addColumn<TPictureMaker>("picture");
    QTest::addColumn<QString>("xText");
    QTest::addColumn<QString>("yText");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    const std::string src = "/fonts/sheet.bmp";
    // The lambda captures by reference, but each row is added at once, while src is still alive.
    auto add = [&](const char* name, TPictureMaker picture, const char* x, const char* y, const std::string& source,
                   const std::vector<std::string>& expected) {
        QTest::newRow(name) << picture << QString(x) << QString(y) << QString::fromStdString(source)
                            << ToList(expected);
    };

    {
        // Row 0 of each cell holds its cell column, row 1 its cell row.
        auto sheet = Maker([] {
            // The sheet holds 16 columns by 8 rows of 8 x 16 cells, 128 in all. Bits go high first
            // across the 8 pixels of a cell row.
            return TrueColour(128, 128, pf24bit, [](int x, int y) {
                const int bit = 7 - x % 8;
                const int row = y % 16;
                // Glyph k in column order has cell column k / 8 and cell row k % 8. Glyph 11, for
                // example, gives rows "00000001" and "00000011".
                const unsigned value = row == 0 ? unsigned(x / 8) : row == 1 ? unsigned(y / 16) : 0;
                return ((value >> bit) & 1) ? clWhite : clBlack;
            });
        });
        std::vector<std::string> lines = Header(src, "128", "16");
        for (int k = 0; k < 128; ++k) {
            lines.push_back(Binary(unsigned(k / 8), 8));
            lines.push_back(Binary(unsigned(k % 8), 8));
            for (int i = 2; i < 16; ++i)
                lines.push_back("00000000");
            lines.emplace_back();
        }
        // 5 header lines plus 128 glyphs of 16 rows and an empty line: 5 + 128 * 17 = 2181.
        QCOMPARE(lines.size(), std::size_t(2181));
        add("128x128 in 8x16 cells: 128 glyphs in column order", sheet, "8", "16", src, lines);
    }
    {
        auto sheet = Maker([] {
            return TrueColour(16, 32, pf24bit, [](int x, int y) {
                // Each cell lights one pixel per row: TL 0, BL 1, TR 2, BR 3.
                const int cell = (x / 8) * 2 + y / 16;
                return x % 8 == cell ? clWhite : clBlack;
            });
        });
        std::vector<std::string> lines = Header(src, "4", "16");
        // The glyphs appear in the order TL, BL, TR, BR: the cell rows of one column before the
        // next column.
        for (const char* row : {"10000000", "01000000", "00100000", "00010000"}) {
            for (int i = 0; i < 16; ++i)
                lines.push_back(row);
            lines.emplace_back();
        }
        add("16x32: top-left, bottom-left, top-right, bottom-right", sheet, "8", "16", src, lines);
    }
    {
        // Everything outside the whole cells is white, everything inside black.
        auto sheet = Maker([] {
            // The 100 x 40 picture holds 12 x 2 whole cells. The white right strip (4 pixels) and
            // bottom strip (8 pixels) are never read, so every glyph is all "0".
            return TrueColour(100, 40, pf24bit, [](int x, int y) { return x >= 96 || y >= 32 ? clWhite : clBlack; });
        });
        std::vector<std::string> lines = Header(src, "24", "16");
        for (int k = 0; k < 24; ++k) {
            for (int i = 0; i < 16; ++i)
                lines.push_back("00000000");
            lines.emplace_back();
        }
        add("100x40: 24 glyphs, the rest ignored", sheet, "8", "16", src, lines);
        // Reference reads a second, identical picture through Pixel, so the expected text does not
        // depend on how the converter reads pixels.
        add("100x40 speckled", Maker([] { return TrueColour(100, 40, pf24bit, Speckle); }), "8", "16", src,
            Reference(TrueColour(100, 40, pf24bit, Speckle).get(), 8, 16, src, "16"));
    }
    {
        auto cell = Maker([] {
            // Only the top-left pixel is black, so the rows read "01" and "11".
            return TrueColour(2, 2, pf24bit, [](int x, int y) { return x == 0 && y == 0 ? clBlack : clWhite; });
        });
        std::vector<std::string> lines = Header(src, "1", "2");
        lines.insert(lines.end(), {"01", "11", ""});
        add("2x2 cell", cell, "2", "2", src, lines);
    }
    // A picture 4 pixels wide has no whole 8-pixel cell column, so the count is 0 and the text is
    // the header alone.
    add("4 pixels wide with X 8", Maker([] { return TrueColour(4, 32, pf24bit, Speckle); }), "8", "16", src,
        Header(src, "0", "16"));
    // With no picture, the count is still written, as 0, and the source line carries the host's
    // source, empty here.
    add("no picture", NoPicture(), "8", "16", "", Header("", "0", "16"));
    add("no picture, a source named", NoPicture(), "8", "16", src, Header(src, "0", "16"));
    {
        // The 300-character directory makes the source line long; the expected header holds the
        // path unshortened.
        const std::string longPath = "/home/someone/" + std::string(300, 'p') + "/sheet.bmp";
        add("long source path stays whole", Maker([] { return TrueColour(16, 16, pf24bit, Speckle); }), "8", "16",
            longPath, Reference(TrueColour(16, 16, pf24bit, Speckle).get(), 8, 16, longPath, "16"));
    }
    {
        // A file name may hold line breaks; line 3 stays one line.
        auto sheet = Maker([] { return TrueColour(8, 16, pf24bit, Speckle); });
        const std::string lines = "/fonts/two\nlines\r.bmp";
        // The expected source shows each "\n" and "\r" turned into "?".
        add("line breaks in the source name", sheet, "8", "16", lines,
            Reference(TrueColour(8, 16, pf24bit, Speckle).get(), 8, 16, "/fonts/two?lines?.bmp", "16"));
    }
    // "  +8" reads as 8 and "$10" as 16. The 40 x 64 picture gives 5 x 4 = 20 glyphs, and the
    // height line keeps "$10" as typed.
    add("sizes with leading blanks, sign and hex", Maker([] { return TrueColour(40, 64, pf24bit, Speckle); }), "  +8",
        "$10", src, Reference(TrueColour(40, 64, pf24bit, Speckle).get(), 8, 16, src, "$10"));
    {
        auto line = Maker([] {
            return TrueColour(6, 1, pf24bit, [](int x, int) {
                // Any channel at 1 counts as ink, so only the final black pixel gives "0":
                // "111110".
                const TColor colours[] = {clWhite, clRed, RGB(1, 0, 0), RGB(0, 1, 0), RGB(0, 0, 1), clBlack};
                return colours[x];
            });
        });
        std::vector<std::string> lines = Header(src, "1", "1");
        lines.insert(lines.end(), {"111110", ""});
        add("white, red, one channel at 1: only black is 0", line, "6", "1", src, lines);
        auto line32 = Maker([] {
            return TrueColour(6, 1, pf32bit, [](int x, int) {
                const TColor colours[] = {clWhite, clRed, RGB(1, 0, 0), RGB(0, 1, 0), RGB(0, 0, 1), clBlack};
                return colours[x];
            });
        });
        // TrueColour sets the fourth byte of each 32-bit pixel to 0xFF, yet black still reads "0",
        // so only the three colour bytes decide.
        add("32 bits: the unused byte does not count", line32, "6", "1", src, lines);
    }
    {
        auto mono = Maker([] {
            // Palette entry 1 is white, so pixels 1 and 2 give "0110".
            return Indexed(4, 1, pf1bit, {clBlack, clWhite}, [](int x, int) { return x == 1 || x == 2 ? 1u : 0u; });
        });
        std::vector<std::string> lines = Header(src, "1", "1");
        lines.insert(lines.end(), {"0110", ""});
        add("1 bit, black and white", mono, "4", "1", src, lines);
        auto inverted = Maker([] {
            return Indexed(4, 1, pf1bit, {clWhite, clBlack}, [](int x, int) { return x == 1 || x == 2 ? 1u : 0u; });
        });
        // The same indices with the palette reversed give "1001": ink is judged by the entry's
        // colour, not by its index.
        lines[5] = "1001";
        add("1 bit, palette white first: judged by colour", inverted, "4", "1", src, lines);
    }
    {
        std::vector<TColor> palette;
        for (unsigned i = 0; i < 16; ++i)
            palette.push_back(i == 3 || i == 12 ? clBlack : RGB(i == 0 ? 1 : 0, i * 16, 0));
        auto nibbles = Maker([palette] {
            return Indexed(16, 2, pf4bit, palette, [](int x, int y) { return unsigned(y == 0 ? x : 15 - x); });
        });
        std::vector<std::string> lines = Header(src, "1", "2");
        lines.insert(lines.end(), {"1110111111110111", "1110111111110111", ""});
        // Row 1 holds index 15 - x, so its pattern is row 0 mirrored. With black at 3 and 12, the
        // mirror is the same string.
        lines[6] = std::string(lines[5].rbegin(), lines[5].rend());
        add("4 bits by palette colour", nibbles, "16", "2", src, lines);
    }
    {
        std::vector<TColor> palette(256);
        for (unsigned i = 0; i < 256; ++i)
            palette[i] = i == 200 ? clBlack : RGB(0, 0, i == 0 ? 1 : i);
        const unsigned indices[] = {0, 200, 1, 255, 200, 7, 200, 200};
        auto bytes = Maker([palette, indices] {
            return Indexed(8, 1, pf8bit, palette, [indices](int x, int) { return indices[x]; });
        });
        std::vector<std::string> lines = Header(src, "1", "1");
        // Indices 0, 200, 1, 255, 200, 7, 200, 200 map to 1, 0, 1, 1, 0, 1, 0, 0.
        lines.insert(lines.end(), {"10110100", ""});
        add("8 bits by palette colour", bytes, "8", "1", src, lines);
    }
    // 61 x 47 in 7 x 5 cells gives 8 x 9 = 72 glyphs and leaves 5 columns and 2 rows unread, for
    // every pixel format.
    for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
        const std::string name = "odd cells, " + std::to_string(TBitmap::BitsPerPixel(format)) + " bits";
        auto make = [format]() -> std::unique_ptr<TPicture> {
            if (format == pf24bit || format == pf32bit)
                return TrueColour(61, 47, format, Speckle);
            std::vector<TColor> palette;
            const unsigned entries = 1u << TBitmap::BitsPerPixel(format);
            for (unsigned i = 0; i < entries; ++i)
                palette.push_back(i % 3 == 0 ? clBlack : RGB(i, 255 - i, 0));
            return Indexed(
                61, 47, format, palette, [](int x, int y) { return unsigned(x * 7 + y * 13 + (x * y) % 5); });
        };
        // make is run again for the reference; the callbacks are deterministic, so both pictures
        // are the same.
        add(name.c_str(), Maker(make), "7", "5", src, Reference(make().get(), 7, 5, src, "5"));
    }
}

void TFontConverterTest::edgeCases()
{
    QFETCH(TPictureMaker, picture);
    QFETCH(QString, xText);
    QFETCH(QString, yText);
    QFETCH(QString, source);
    QFETCH(QStringList, expected);

    // The picture is made once and shared by both runs of the row.
    const std::shared_ptr<TPicture> held = picture();
    // Each row runs with a 10 ms interval and with 0, which dispatches before every pixel; the
    // text must not change between them.
    for (const auto interval : {std::chrono::nanoseconds(std::chrono::milliseconds(10)), std::chrono::nanoseconds(0)}) {
        TRecordingHost host;
        host.XText = xText.toStdString();
        host.YText = yText.toStdString();
        host.Source = source.toStdString();
        host.CurrentPicture = held.get();
        QCOMPARE(RunOn(host, interval), QString());

        const QStringList lines = ToList(host.Lines.Lines());
        QCOMPARE(lines, expected);
        // Encode puts CR LF after every line, the empty ones included.
        QCOMPARE(QByteArray::fromStdString(host.Lines.Encode()), CrLf(expected));
        // Cancelling is enabled once at the start and disabled once at the end.
        QCOMPARE(host.CancelEnabledLog, std::vector<bool>({true, false}));
        QCOMPARE(host.LastCellsDone, host.LastCellsTotal);
        QCOMPARE(QString::number(host.LastCellsDone), lines[3]);

        // The shape every complete text has.
        const int glyphs = lines[3].toInt();
        const int height = int(StrToInt(yText.toStdString()));
        // Each glyph gives height rows plus an empty line. For the 2 x 2 cell: 5 + 1 * (2 + 1) = 8
        // lines.
        QCOMPARE(int(lines.size()), 5 + glyphs * (height + 1));
        // The last glyph's empty line leaves the encoded text ending in two CR LF pairs.
        if (glyphs > 0)
            QVERIFY(host.Lines.Encode().ends_with("\r\n\r\n"));
    }
}

void TFontConverterTest::failures_data()
{
    QTest::addColumn<TPictureMaker>("picture");
    QTest::addColumn<QString>("xText");
    QTest::addColumn<QString>("yText");
    QTest::addColumn<QString>("yTextAtEnd");
    QTest::addColumn<bool>("changedWhileRunning");
    QTest::addColumn<QString>("message");
    // "kept": the previous text stays; "header": the five header lines alone;
    // "rows": every glyph line with lines 4 and 5 empty.
    QTest::addColumn<QString>("text");

    // At 8 x 16, sheet gives 2 x 2 = 4 glyphs, while narrow is too thin for one cell column.
    auto sheet = Maker([] { return TrueColour(16, 32, pf24bit, Speckle); });
    auto narrow = Maker([] { return TrueColour(4, 32, pf24bit, Speckle); });
    // A null text means Y Size never changes; it is told apart from an empty text by isNull below.
    const QString noChange;

    // A text that is not an integer fails before any line is written, so the previous text is
    // kept.
    QTest::newRow("X abc") << sheet << "abc"
                           << "16" << noChange << false << "'abc' is not a valid integer value"
                           << "kept";
    QTest::newRow("Y abc") << sheet << "8"
                           << "abc" << noChange << false << "'abc' is not a valid integer value"
                           << "kept";
    QTest::newRow("X empty") << sheet << ""
                             << "16" << noChange << false << "'' is not a valid integer value"
                             << "kept";
    // A zero size fails at the division after the header has been written, with or without a
    // picture.
    QTest::newRow("X 0") << sheet << "0"
                         << "16" << noChange << false << "Division by zero"
                         << "header";
    QTest::newRow("X 0, no picture") << NoPicture() << "0"
                                     << "16" << noChange << false << "Division by zero"
                                     << "header";
    QTest::newRow("Y 0 with a cell column") << sheet << "8"
                                            << "0" << noChange << false << "Division by zero"
                                            << "header";
    QTest::newRow("Y 0 without a cell column") << narrow << "8"
                                               << "0" << noChange << false << "Division by zero"
                                               << "header";
    QTest::newRow("Y 0, no picture") << NoPicture() << "8"
                                     << "0" << noChange << false << "Division by zero"
                                     << "header";
    // All of these are refused before any writing. This includes 65544 and $10000, whose low 16
    // bits would be 8 and 0.
    for (const char* text : {"-1", "65536", "65544", "$10000", "$ffffffff", "-2147483648"}) {
        const QString message = QString("'%1' is not a valid cell size: use 0 to 65535").arg(text);
        QTest::newRow(qPrintable(QString("X %1").arg(text)))
            << sheet << text << "16" << noChange << false << message << "kept";
        QTest::newRow(qPrintable(QString("Y %1").arg(text)))
            << sheet << "8" << text << noChange << false << message << "kept";
    }
    // A Y Size that changes after the rows were read fails the run when Y is read again. The glyph
    // rows stay, and the count and height lines stay empty.
    for (const bool running : {false, true}) {
        const QString when = running ? "while running" : "at the end";
        QTest::newRow(qPrintable("Y becomes abc " + when)) << sheet << "8"
                                                           << "16"
                                                           << "abc" << running << "'abc' is not a valid integer value"
                                                           << "rows";
        QTest::newRow(qPrintable("Y becomes 0 " + when)) << sheet << "8"
                                                         << "16"
                                                         << "0" << running << "Division by zero"
                                                         << "rows";
        QTest::newRow(qPrintable("Y becomes 65536 " + when))
            << sheet << "8"
            << "16"
            << "65536" << running << "'65536' is not a valid cell size: use 0 to 65535"
            << "rows";
    }
}

void TFontConverterTest::failures()
{
    QFETCH(TPictureMaker, picture);
    QFETCH(QString, xText);
    QFETCH(QString, yText);
    QFETCH(QString, yTextAtEnd);
    QFETCH(bool, changedWhileRunning);
    QFETCH(QString, message);
    QFETCH(QString, text);

    const std::shared_ptr<TPicture> held = picture();
    TRecordingHost host;
    host.XText = xText.toStdString();
    host.YText = yText.toStdString();
    host.CurrentPicture = held.get();
    // Two lines of earlier output, used to tell a kept text from a cleared one.
    host.Lines.AppendLines("the previous\nresult\n");
    const std::vector<std::string> previous = host.Lines.Lines();

    auto interval = std::chrono::nanoseconds(std::chrono::milliseconds(10));
    if (!yTextAtEnd.isNull()) {
        const std::string changed = yTextAtEnd.toStdString();
        // With a 0 interval, dispatch 200 comes during the second of the four glyphs, so Y changes
        // while rows are still being read.
        if (changedWhileRunning) {
            interval = std::chrono::nanoseconds(0);
            host.OnProcessMessages = [changed](TRecordingHost& h) {
                if (h.ProcessMessagesCalls == 200)
                    h.YText = changed;
            };
        } else {
            // Here Y changes only for reads after the first, so the run sees the new value only at
            // the end.
            host.YTextAtEnd = [changed] { return changed; };
        }
    }

    QCOMPARE(RunOn(host, interval), message);
    // Enabled once at the start, disabled again on the way out.
    QVERIFY(!host.CancelEnabledLog.empty());
    QCOMPARE(host.CancelEnabledLog.front(), true);
    // Exactly one enable: no retry or second start happens in a failing run.
    QCOMPARE(std::count(host.CancelEnabledLog.begin(), host.CancelEnabledLog.end(), true), 1);
    QCOMPARE(host.CancelEnabledLog.back(), false);
    QCOMPARE(host.CancelFlag, false);

    const std::vector<std::string> lines = host.Lines.Lines();
    if (text == "kept") {
        QCOMPARE(ToList(lines), ToList(previous));
    } else if (text == "header") {
        // The header lines alone, with empty count and height.
        QCOMPARE(ToList(lines), ToList(Header(host.Source, "", "")));
    } else {
        const auto expected = WithoutCount(Reference(held.get(), 8, 16, host.Source, "16"));
        QCOMPARE(ToList(lines), ToList(expected));
    }
}

void TFontConverterTest::cancel_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<int>("rowsKept");

    // 16x32 in 8x16 cells: 512 pixels, 8 to a row. The pixel where the
    // request is seen is not read, nor is the rest of its row.
    QTest::newRow("first pixel") << 1 << 0;
    // Pixel 21 lies in row 2, whose pixels are 17..24. Rows 0 and 1 are kept, and row 2 is
    // dropped.
    QTest::newRow("inside the third row") << 21 << 2;
    // Pixel 17 starts row 2, so the same two rows are kept as for pixel 21.
    QTest::newRow("first pixel of a row") << 17 << 2;
    // Pixel 129 is the second glyph's first pixel. The first glyph's 16 rows and its empty line
    // are kept.
    QTest::newRow("first pixel of the second glyph") << 129 << 16;
    // Pixel 512 is the last one, so 63 of the 64 rows are kept, and the last glyph gets no empty
    // line.
    QTest::newRow("last pixel") << 512 << 63;
}

void TFontConverterTest::cancel()
{
    QFETCH(int, cancelAt);
    QFETCH(int, rowsKept);

    const auto picture = TrueColour(16, 32, pf24bit, Speckle);
    TRecordingHost host;
    host.CurrentPicture = picture.get();
    host.CancelAtDispatch(std::uint64_t(cancelAt));
    // Cancelling is not an error: the run returns normally and writes the cancel line.
    QCOMPARE(RunOn(host, std::chrono::nanoseconds(0)), QString());

    const auto complete = Reference(picture.get(), 8, 16, host.Source, "16");
    QCOMPARE(ToList(host.Lines.Lines()), ToList(Cancelled(complete, host.Source, 16, rowsKept)));
    QCOMPARE(host.CancelFlag, false);
    QCOMPARE(host.CancelEnabledLog, std::vector<bool>({true, false}));
    // The run stops at the dispatch that delivered the request and makes no further dispatch.
    QCOMPARE(host.ProcessMessagesCalls, std::uint64_t(cancelAt));
    QVERIFY(host.Lines.Encode().ends_with(std::string(CancelLine) + "\r\n"));

    // The next run starts afresh and completes.
    host.ResetLog();
    // Without the callback no new request arrives, so the second run must produce the complete
    // text.
    host.OnProcessMessages = nullptr;
    QCOMPARE(RunOn(host, std::chrono::nanoseconds(0)), QString());
    QCOMPARE(ToList(host.Lines.Lines()), ToList(complete));
    QCOMPARE(host.CancelEnabledLog, std::vector<bool>({true, false}));
}

void TFontConverterTest::cancelBatched_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<int>("rowsKept");

    // A 1 ns interval dispatches at every look at the clock: once per 4096
    // pixels, the first after 4096. Whole cells are read while the next look
    // lies beyond the cell; the cell it falls in goes pixel run by pixel run.
    // Dispatch k thus comes at pixel 4096 k, and the rows before it are kept.
    QTest::newRow("requested before the run") << 64 << 256 << 8 << 16 << 0 << 0;
    // Each cell is 128 pixels, so 4096 pixels make 32 whole cells (two cell columns). 32 * 16 =
    // 512 rows are kept.
    QTest::newRow("first dispatch, between whole cells") << 64 << 256 << 8 << 16 << 1 << 512;
    // Three dispatches cover 12288 pixels, or 96 whole cells, so 96 * 16 = 1536 rows are kept.
    QTest::newRow("third dispatch, between whole cells") << 64 << 256 << 8 << 16 << 3 << 1536;
    // Cells of 96 pixels: 42 whole cells make 4032 pixels, and the next 64 are 8 full rows of cell
    // 43, so 42 * 12 + 8 = 512 rows are kept.
    QTest::newRow("inside a cell, at the start of a row") << 64 << 96 << 8 << 12 << 1 << 512;
    // Rows of 12 pixels: 4096 / 12 = 341.3, so 341 rows are kept, and the row the dispatch falls
    // in is dropped.
    QTest::newRow("inside a row") << 96 << 128 << 12 << 8 << 1 << 341;
    // 8192 / 12 = 682.7, so 682 rows are kept.
    QTest::newRow("second dispatch, inside a row") << 96 << 128 << 12 << 8 << 2 << 682;
}

void TFontConverterTest::cancelBatched()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, cellWidth);
    QFETCH(int, cellHeight);
    QFETCH(int, cancelAt);
    QFETCH(int, rowsKept);

    const auto picture = TrueColour(width, height, pf24bit, Speckle);
    TRecordingHost host;
    host.XText = std::to_string(cellWidth);
    host.YText = std::to_string(cellHeight);
    host.CurrentPicture = picture.get();
    host.CancelFlag = cancelAt == 0;
    host.CancelAtDispatch(std::uint64_t(cancelAt));
    QCOMPARE(RunOn(host, std::chrono::nanoseconds(1)), QString());

    // The height line of the complete text is the Y text itself.
    const auto complete = Reference(picture.get(), cellWidth, cellHeight, host.Source, host.YText);
    QCOMPARE(ToList(host.Lines.Lines()), ToList(Cancelled(complete, host.Source, cellHeight, rowsKept)));
    QCOMPARE(host.CancelFlag, false);
    QCOMPARE(host.CancelEnabledLog, std::vector<bool>({true, false}));
    QCOMPARE(host.ProcessMessagesCalls, std::uint64_t(cancelAt));

    // The request was taken by the run that saw it: the next run completes.
    host.ResetLog();
    host.OnProcessMessages = nullptr;
    QCOMPARE(RunOn(host, std::chrono::nanoseconds(1)), QString());
    QCOMPARE(ToList(host.Lines.Lines()), ToList(complete));
}

void TFontConverterTest::zeroIntervalDispatchesBeforeEveryPixel()
{
    // 100 x 40 in 8 x 16 cells: 24 whole cells, 3072 pixels, with the right and bottom strips
    // unread.
    const auto picture = TrueColour(100, 40, pf24bit, Speckle);
    TRecordingHost host;
    host.CurrentPicture = picture.get();
    std::vector<std::size_t> appendedBefore;
    host.OnProcessMessages = [&appendedBefore](TRecordingHost& h) { appendedBefore.push_back(h.Appended.size()); };
    QCOMPARE(RunOn(host, std::chrono::nanoseconds(0)), QString());

    // 24 cells of 8 x 16 pixels; the ignored pixels are not visited.
    QCOMPARE(host.ProcessMessagesCalls, std::uint64_t(24 * 8 * 16));
    // The header, then every row and every closing empty line on its own.
    QCOMPARE(host.Appended.size(), std::size_t(1 + 24 * 17));
    QCOMPARE(int(std::count(host.Appended[0].begin(), host.Appended[0].end(), '\n')), 5);
    for (std::size_t i = 1; i < host.Appended.size(); ++i)
        QCOMPARE(int(std::count(host.Appended[i].begin(), host.Appended[i].end(), '\n')), 1);
    // A finished row has reached the host before the next row's first dispatch.
    for (std::size_t pixel = 0; pixel < appendedBefore.size(); pixel += 8) {
        const std::size_t rows = pixel / 8;
        // A dispatch at a row's first pixel sees the header, every finished row, and one empty
        // line per 16 rows. Pixel 128, for example, sees 1 + 16 + 1 = 18 appends.
        QCOMPARE(appendedBefore[pixel], 1 + rows + rows / 16);
    }
    QCOMPARE(ToList(host.Lines.Lines()), ToList(Reference(picture.get(), 8, 16, host.Source, "16")));
}

void TFontConverterTest::pictureReplacedDuringRun()
{
    // All black at first; at the second glyph's first pixel a white 16x16
    // picture takes its place. Pixels past the new picture read as not black,
    // and the second cell column has only one cell row now.
    const auto first = TrueColour(16, 32, pf24bit, [](int, int) { return clBlack; });
    const auto second = TrueColour(16, 16, pf24bit, [](int, int) { return clWhite; });
    TRecordingHost host;
    host.CurrentPicture = first.get();
    // Dispatch 129 is the first pixel of the second glyph, which is the lower cell of cell column
    // 0.
    host.OnProcessMessages = [&second](TRecordingHost& h) {
        if (h.ProcessMessagesCalls == 129)
            h.CurrentPicture = second.get();
    };
    QCOMPARE(RunOn(host, std::chrono::nanoseconds(0)), QString());

    // Three glyphs are expected. The first is black. The second lies past the new 16-pixel height
    // and reads as ink. The third is the single cell row of column 1 in the new picture.
    std::vector<std::string> expected = Header(host.Source, "3", "16");
    for (const char* row : {"00000000", "11111111", "11111111"}) {
        for (int i = 0; i < 16; ++i)
            expected.push_back(row);
        expected.emplace_back();
    }
    QCOMPARE(ToList(host.Lines.Lines()), ToList(expected));
}

void TFontConverterTest::pictureReplacedBetweenWholeCells()
{
    // One-bit 128x128 in 16x16 cells, dispatching whenever the clock is looked
    // at (every 4096 pixels): the first dispatch comes at the first pixel of
    // cell column 2, where a black 64x64 picture replaces the white one.
    auto oneBit = [](int size, bool white) {
        // Index 1 is white and index 0 is black, so the whole picture is one colour.
        return Indexed(size, size, pf1bit, {clBlack, clWhite}, [white](int, int) { return white ? 1u : 0u; });
    };
    const auto first = oneBit(128, true);
    const auto second = oneBit(64, false);
    TRecordingHost host;
    host.XText = "16";
    host.CurrentPicture = first.get();
    // Every dispatch installs the same black picture, so only the first one changes anything.
    host.OnProcessMessages = [&second](TRecordingHost& h) { h.CurrentPicture = second.get(); };
    QCOMPARE(RunOn(host, std::chrono::nanoseconds(1)), QString());
    QVERIFY(host.ProcessMessagesCalls > 0);

    // Columns 0 and 1 white, 8 cells each. Column 2 keeps its 8 cell rows:
    // 4 black, 4 below the new picture. Columns 3 to 7 have 4 cell rows; 3 is
    // black, 4 to 7 lie right of the new picture.
    std::vector<std::string> glyphs;
    for (int i = 0; i < 16; ++i)
        glyphs.push_back(std::string(16, '1'));
    for (int i = 0; i < 4; ++i)
        glyphs.push_back(std::string(16, '0'));
    for (int i = 0; i < 4; ++i)
        glyphs.push_back(std::string(16, '1'));
    for (int i = 0; i < 4; ++i)
        glyphs.push_back(std::string(16, '0'));
    for (int i = 0; i < 16; ++i)
        glyphs.push_back(std::string(16, '1'));
    // 44 glyphs: 8 + 8 + 8 from columns 0 to 2, plus 4 from each of columns 3 to 7.
    std::vector<std::string> expected = Header(host.Source, "44", "16");
    for (const auto& row : glyphs) {
        for (int i = 0; i < 16; ++i)
            expected.push_back(row);
        expected.emplace_back();
    }
    QCOMPARE(ToList(host.Lines.Lines()), ToList(expected));
}

void TFontConverterTest::wholePlaneSheet()
{
    // 4096 x 4096 in 16 x 16 cells: row 0 of a cell holds its cell column,
    // row 1 its cell row.
    auto picture = std::make_unique<TPicture>();
    TBitmap& bitmap = picture->Bitmap();
    bitmap.SetPixelFormat(pf1bit);
    bitmap.SetSize(4096, 4096);
    // At 1 bit a pixel, each 16-pixel cell row is 2 bytes, high byte first, so each scan line
    // holds 256 cells.
    bitmap.SetPalette({clBlack, clWhite});
    for (int y = 0; y < 4096; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int cell = 0; cell < 256; ++cell) {
            // Row 0 of a cell holds its cell column, row 1 its cell row y / 16, and every other
            // row 0xA5A5.
            const unsigned value = y % 16 == 0 ? unsigned(cell) : y % 16 == 1 ? unsigned(y / 16) : 0xA5A5;
            row[cell * 2] = std::uint8_t(value >> 8);
            row[cell * 2 + 1] = std::uint8_t(value);
        }
    }

    TRecordingHost host;
    host.CurrentPicture = picture.get();
    host.XText = "16";
    // The blank before 16 is allowed and is echoed on the height line.
    host.YText = " 16";
    QCOMPARE(RunOn(host), QString());
    // 256 cell columns by 256 cell rows: 65536 glyphs.
    QCOMPARE(QByteArray::fromStdString(host.Lines.Line(3)), QByteArray("65536"));
    QCOMPARE(QByteArray::fromStdString(host.Lines.Line(4)), QByteArray(" 16"));
    // 5 header lines plus 65536 glyphs of 16 rows and an empty line.
    QCOMPARE(host.Lines.Count(), std::size_t(5 + 65536 * 17));

    const std::string bytes = host.Lines.Encode();
    const std::size_t header = bytes.find(
                                   "\r\n"
                                   " 16\r\n")
        + 7;
    // Each glyph is 16 rows of 16 digits plus CR LF, 18 bytes each, then an empty line of 2 bytes:
    // 290 bytes.
    QCOMPARE(bytes.size(), header + std::size_t(65536) * (16 * 18 + 2));
    for (const std::size_t glyph : {std::size_t(0), std::size_t(1), std::size_t(300), std::size_t(65535)}) {
        const std::size_t at = header + glyph * (16 * 18 + 2);
        QCOMPARE(QByteArray::fromStdString(bytes.substr(at, 18)),
            QByteArray::fromStdString(Binary(unsigned(glyph / 256), 16) + "\r\n"));
        QCOMPARE(QByteArray::fromStdString(bytes.substr(at + 18, 18)),
            QByteArray::fromStdString(Binary(unsigned(glyph % 256), 16) + "\r\n"));
        QCOMPARE(QByteArray::fromStdString(bytes.substr(at + 36, 18)),
            QByteArray::fromStdString(Binary(0xA5A5, 16) + "\r\n"));
    }
    QVERIFY(bytes.ends_with("\r\n\r\n"));
}

QTEST_GUILESS_MAIN(TFontConverterTest)
#include "tst_FontConverter.moc"

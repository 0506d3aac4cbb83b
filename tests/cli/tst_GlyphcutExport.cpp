// glyphcut-export run as a user runs it: each refusal of a bad .gly file with
// its exact message and nothing written, the command-line errors, the same
// bytes from glyphcut-convert -f, the round trip through a bmp sheet, and the
// PSF2 font field by field (and read back by kbd's tools where installed).

#include "ExportFixture.h"

#include <QtTest>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ExportFixture;

namespace {

const QString Export = QStringLiteral(GLYPHCUT_EXPORT);
const QString Convert = QStringLiteral(GLYPHCUT_CONVERT);
const QString SampleSheet = QStringLiteral(GLYPHCUT_TEST_DATA "/sample-sheet-8x16.bmp");

const QByteArray Head
    = "# Created using Glyphsmith 1.00 by T. Helm\r\n"
      "# See https://glyphcut.org for more info\r\n"
      "# Converted from /home/me/a.bmp\r\n";

// Reads four bytes from at as a little-endian unsigned word, as the PSF2 header fields below are
// stored; the loop starts at the highest byte and shifts each earlier one in below it, so bytes 20
// 00 00 00 give 32.
quint32 Word(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// Encodes one code point as UTF-8 by way of a one-character UCS-4 string, giving the one to four
// bytes that a PSF2 table entry holds for that code.
QByteArray Utf8(uint code)
{
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1).toUtf8();
}

// The glyph part of a .gly text: line 4 on (line 3 names the bitmap).
QByteArray Body(const QByteArray& text)
{
    qsizetype at = 0;
    for (int i = 0; i < 3 && at >= 0; ++i)
        at = text.indexOf('\n', at) + 1;
    return text.mid(at);
}

} // namespace

// Runs glyphcut-export and glyphcut-convert as child processes and checks exit code, standard
// output, standard error and the files each run leaves behind.
class TGlyphcutExportTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void refusals_data();
    void refusals();
    void commandLineErrors_data();
    void commandLineErrors();
    void inputsAndOutputs_data();
    void inputsAndOutputs();
    void outputFailures_data();
    void outputFailures();
    void defaultName_data();
    void defaultName();
    void convertWritesTheSameBytes_data();
    void convertWritesTheSameBytes();
    void sheetRoundTrip_data();
    void sheetRoundTrip();
    void psfFields_data();
    void psfFields();
    void helpListsEveryOption();

private:
    // A fresh temporary folder for each test row, made in init, so files written by one row never
    // meet the next; replacing the pointer drops the previous folder.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TGlyphcutExportTest::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TGlyphcutExportTest::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");

    // One complete block of height 2: two rows and the empty line that closes it, three lines in
    // all, so rows built from it place each error on a known line.
    const QByteArray rows2 = "01\r\n11\r\n\r\n";
    QTest::newRow("cancelled") << Head + "\r\n\r\n01\r\n11\r\n\r\n10\r\nConversion cancelled at user's request.\r\n"
                               << QByteArray(
                                      "bad.gly:10: the conversion was cancelled: the file holds no complete font");
    QTest::newRow("cancelled before any row, LF only")
        << QByteArray(Head).replace("\r\n", "\n") + "\n\nConversion cancelled at user's request."
        << QByteArray("bad.gly:6: the conversion was cancelled: the file holds no complete font");
    QTest::newRow("line 1 not a comment") << "Created\r\n" + Head.mid(Head.indexOf('\n') + 1) + "1\r\n2\r\n" + rows2
                                          << QByteArray("bad.gly:1: expected a comment line starting with \"#\"");
    QTest::newRow("line 3 missing its comment")
        << Head.left(Head.lastIndexOf("# Converted")) + "Converted from /a.bmp\r\n1\r\n2\r\n" + rows2
        << QByteArray("bad.gly:3: expected a comment line starting with \"#\"");
    QTest::newRow("header cut short") << Head + "1\r\n"
                                      << QByteArray("bad.gly:4: the file ends inside its header of 5 lines");
    QTest::newRow("count not decimal: hexadecimal") << Head + "$1\r\n2\r\n"
            + rows2 << QByteArray("bad.gly:4: expected the glyph count, a decimal number, not '$1'");
    QTest::newRow("count not decimal: sign") << Head + "-1\r\n2\r\n"
            + rows2 << QByteArray("bad.gly:4: expected the glyph count, a decimal number, not '-1'");
    QTest::newRow("count empty, text not cancelled")
        << Head + "\r\n2\r\n" + rows2 << QByteArray("bad.gly:4: expected the glyph count, a decimal number, not ''");
    QTest::newRow("height not a size: word") << Head + "1\r\nabc\r\n"
            + rows2 << QByteArray("bad.gly:5: expected the glyph height, a size from 1 to 65535, not 'abc'");
    // A trailing blank is refused rather than trimmed, and the message quotes the field exactly,
    // blank included.
    QTest::newRow("height not a size: blank after") << Head + "1\r\n2 \r\n"
            + rows2 << QByteArray("bad.gly:5: expected the glyph height, a size from 1 to 65535, not '2 '");
    QTest::newRow("height not a size: too big") << Head + "1\r\n65536\r\n"
            + rows2 << QByteArray("bad.gly:5: expected the glyph height, a size from 1 to 65535, not '65536'");
    QTest::newRow("height 0") << Head + "0\r\n$0\r\n" << QByteArray("bad.gly:5: the glyph height is 0");
    QTest::newRow("row longer than the first") << Head + "2\r\n2\r\n01\r\n11\r\n\r\n011\r\n11\r\n\r\n"
                                               << QByteArray("bad.gly:9: a row of 3 characters, the first row has 2");
    QTest::newRow("character other than 0 and 1")
        << Head + "1\r\n2\r\n01\r\n1#\r\n\r\n"
        << QByteArray("bad.gly:7: '#' in a glyph row: only \"0\" and \"1\" may stand there");
    // A control byte is shown as '$' and two hex digits instead of the raw byte.
    QTest::newRow("tab in a row")
        << Head + "1\r\n2\r\n01\r\n1\t\r\n\r\n"
        << QByteArray("bad.gly:7: the byte $09 in a glyph row: only \"0\" and \"1\" may stand there");
    QTest::newRow("block not closed by an empty line")
        << Head + "2\r\n2\r\n01\r\n11\r\n10\r\n00\r\n\r\n"
        << QByteArray("bad.gly:8: glyph 0 is not closed by an empty line after its 2 rows");
    QTest::newRow("block shorter than the height") << Head + "2\r\n3\r\n01\r\n11\r\n\r\n"
                                                   << QByteArray("bad.gly:8: glyph 0 ends after 2 of its 3 rows");
    QTest::newRow("fewer blocks than line 4 gives") << Head + "3\r\n2\r\n" + rows2
            + rows2 << QByteArray("bad.gly:11: the file ends after 2 of the 3 glyphs that line 4 gives");
    QTest::newRow("more blocks than line 4 gives") << Head + "1\r\n2\r\n" + rows2
            + rows2 << QByteArray("bad.gly:9: text after the last of the 1 glyphs that line 4 gives");
    // The only row with no file:line prefix: the text parses, but there is no glyph to write.
    QTest::newRow("a font of no glyphs writes nothing") << Head
            + "0\r\n16\r\n" << QByteArray("the font holds no glyphs: there is nothing to write");
}

void TGlyphcutExportTest::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, message);

    QVERIFY(WriteAll(FDir->filePath("bad.gly"), text));
    const QByteArray before = "an earlier output";
    // out.h already holds other bytes, so a refusal that opened or truncated it would show as a
    // changed file.
    QVERIFY(WriteAll(FDir->filePath("out.h"), before));
    // Both a text format and the binary bmp format must refuse before anything is written.
    for (const char* format : {"c", "bmp"}) {
        const TResult result = Run(Export, {"-f", format, "-o", "out.h", "bad.gly"}, {}, FDir->path());
        QCOMPARE(result.ExitCode, 1);
        QCOMPARE(result.Errors, "glyphcut-export: " + message + "\n");
        QCOMPARE(result.Output, QByteArray());
        QCOMPARE(ReadAll(FDir->filePath("out.h")), before);
        // Only the two files written above may remain: no new output, and no leftover temporary or
        // hidden file.
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"bad.gly", "out.h"}));
    }
    // Standard input is named as such, and nothing reaches standard output.
    const TResult piped = Run(Export, {"-"}, text);
    QCOMPARE(piped.ExitCode, 1);
    QCOMPARE(piped.Output, QByteArray());
    // Only the location prefix changes, from the file name to '(standard input)'; the rest of the
    // message stays word for word.
    QCOMPARE(piped.Errors, "glyphcut-export: " + QByteArray(message).replace("bad.gly:", "(standard input):") + "\n");
}

void TGlyphcutExportTest::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("no input") << QStringList() << QByteArray("no input file");
    QTest::newRow("two inputs") << QStringList({"a.gly", "b.gly"})
                                << QByteArray("more than one input file: 'a.gly' and 'b.gly'");
    QTest::newRow("unknown option") << QStringList({"-x", "8", "a.gly"}) << QByteArray("unknown option '-x'");
    // The option is reported up to its '=', so the value does not show.
    QTest::newRow("unknown long option") << QStringList({"--colour=red", "a.gly"})
                                         << QByteArray("unknown option '--colour'");
    QTest::newRow("unknown format") << QStringList({"-f", "svg", "a.gly"})
                                    << QByteArray("option '-f' takes gly, c, pascal, bdf, psf or bmp, not 'svg'");
    QTest::newRow("gly is no output") << QStringList({"--format=gly", "a.gly"})
                                      << QByteArray("the gly format is the input: choose c, pascal, bdf, psf or bmp");
    // The name must be a valid identifier in both C and Pascal, so a keyword of either language is
    // refused as well.
    QTest::newRow("name with a hyphen") << QStringList({"--name", "my-font",
        "a.gly"}) << QByteArray("option '--name' takes an identifier of C and Pascal, not 'my-font'");
    QTest::newRow("name from a digit") << QStringList({"--name=8x16", "a.gly"})
                                       << QByteArray("option '--name' takes an identifier of C and Pascal, not '8x16'");
    QTest::newRow("name a Pascal keyword") << QStringList(
        {"--name=Begin", "a.gly"}) << QByteArray("option '--name' takes an identifier of C and Pascal, not 'Begin'");
    QTest::newRow("name a C keyword") << QStringList({"--name", "static",
        "a.gly"}) << QByteArray("option '--name' takes an identifier of C and Pascal, not 'static'");
    // '$' marks a hexadecimal number; $110000 is 1114112, one past the highest allowed value, so
    // the range refuses it, not the parse.
    QTest::newRow("first past the last code point")
        << QStringList({"--first", "$110000", "a.gly"})
        << QByteArray("option '--first' takes a number from 0 to 1114111, not '$110000'");
    QTest::newRow("first not a number") << QStringList({"--first=A", "a.gly"})
                                        << QByteArray("option '--first' takes a number from 0 to 1114111, not 'A'");
    QTest::newRow("ink 2") << QStringList({"--ink", "2", "a.gly"})
                           << QByteArray("option '--ink' takes 0, 1 or auto, not '2'");
    QTest::newRow("layout") << QStringList({"--layout=diagonal", "a.gly"})
                            << QByteArray("option '--layout' takes rows or columns, not 'diagonal'");
    // Values are case-sensitive: 'MSB' is refused where 'msb' is taken.
    QTest::newRow("bit order") << QStringList({"--bit-order", "MSB", "a.gly"})
                               << QByteArray("option '--bit-order' takes msb or lsb, not 'MSB'");
    QTest::newRow("rows 0") << QStringList({"--rows=0", "a.gly"})
                            << QByteArray("option '--rows' takes a number from 1 to 65535, not '0'");
    QTest::newRow("flag with a value") << QStringList({"--no-preview=yes", "a.gly"})
                                       << QByteArray("option '--no-preview' takes no value");
    // An option at the very end has no value after it, even though the input came before it.
    QTest::newRow("value missing") << QStringList({"a.gly", "--name"}) << QByteArray("option '--name' needs a value");
    QTest::newRow("output missing") << QStringList({"a.gly", "-o"}) << QByteArray("option '-o' needs a value");
}

void TGlyphcutExportTest::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const TResult result = Run(Export, arguments, {}, FDir->path());
    // Command-line errors exit with 2 and add a hint line, unlike file errors, which exit with 1.
    QCOMPARE(result.ExitCode, 2);
    QCOMPARE(result.Errors, "glyphcut-export: " + message + "\nTry 'glyphcut-export --help' for more information.\n");
    QCOMPARE(result.Output, QByteArray());
}

void TGlyphcutExportTest::inputsAndOutputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("standardInput");
    QTest::addColumn<bool>("toFile");

    QTest::newRow("file to standard output") << QStringList({"font.gly"}) << false << false;
    QTest::newRow("-o - is standard output") << QStringList({"-o", "-", "font.gly"}) << false << false;
    QTest::newRow("standard input") << QStringList({"-"}) << true << false;
    QTest::newRow("-o FILE") << QStringList({"-o", "out.h", "font.gly"}) << false << true;
    // The value joined straight onto the short option.
    QTest::newRow("-oFILE") << QStringList({"-oout.h", "font.gly"}) << false << true;
    QTest::newRow("--output=FILE from standard input") << QStringList({"-", "--output=out.h"}) << true << true;
    // '--' ends the options, so font.gly after it is read as the input.
    QTest::newRow("-- ends the options") << QStringList({"--", "font.gly"}) << false << false;
}

void TGlyphcutExportTest::inputsAndOutputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, standardInput);
    QFETCH(bool, toFile);

    const QByteArray text = GlyText(FixtureGlyphs());
    QVERIFY(WriteAll(FDir->filePath("font.gly"), text));
    // A name of its own, so that the input's name does not show.
    const TResult reference = Run(Export, {"--name", "font", "font.gly"}, {}, FDir->path());
    QCOMPARE(reference.ExitCode, 0);
    // No -f was given, so the default output is C: an array named by --name with upper-cased size
    // macros.
    QVERIFY(reference.Output.contains("static const uint8_t font[FONT_COUNT][FONT_BYTES_PER_GLYPH]"));

    const TResult result
        = Run(Export, QStringList({"--name", "font"}) + arguments, standardInput ? text : QByteArray(), FDir->path());
    QCOMPARE(result.Errors, QByteArray());
    QCOMPARE(result.ExitCode, 0);
    // Whichever way the output goes, it must match the reference bytes exactly; with -o, standard
    // output must then stay empty.
    QCOMPARE(toFile ? ReadAll(FDir->filePath("out.h")) : result.Output, reference.Output);
    if (toFile)
        QCOMPARE(result.Output, QByteArray());
}

void TGlyphcutExportTest::outputFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullStandardOutput");
    QTest::addColumn<QString>("message");

    // '@' stands for the temporary folder's canonical path, so a folder reached through a symbolic
    // link still matches the message.
    QTest::newRow("no such folder") << QStringList({"-o", "missing/out.h"}) << false
                                    << "Cannot create file @/missing/out.h";
    QTest::newRow("full device as -o") << QStringList({"-o", "/dev/full"}) << false << "Stream write error";
    QTest::newRow("full standard output") << QStringList() << true << "Stream write error";
}

void TGlyphcutExportTest::outputFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullStandardOutput);
    QFETCH(QString, message);
    // /dev/full fails every write for lack of space; without it the full-device rows cannot be
    // staged.
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full on this machine");
    QVERIFY(WriteAll(FDir->filePath("font.gly"), GlyText(FixtureGlyphs())));
    QProcess process;
    process.setWorkingDirectory(FDir->path());
    // Standard output must go to a file here, which QProcess::setStandardOutputFile allows.
    if (fullStandardOutput)
        process.setStandardOutputFile("/dev/full");
    process.start(Export, arguments + QStringList({"font.gly"}));
    // Waits up to 30 seconds, then requires a normal exit with code 1, so a crash or a hang fails
    // the row.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
        "glyphcut-export: " + QString(message).replace('@', QDir(FDir->path()).canonicalPath()) + "\n");
    // Only the input may remain: no partial out.h, and no 'missing' folder made on the way.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"font.gly"}));
}

void TGlyphcutExportTest::defaultName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("array");

    QTest::newRow("file name without extension") << "latin.gly" << QByteArray("latin[LATIN_COUNT]");
    // The name is the file name up to its first dot, with blanks and hyphens turned to '_': 'my
    // font-8x16.v2.gly' gives 'my_font_8x16', and the macros are its upper case.
    QTest::newRow("blanks and hyphens") << "my font-8x16.v2.gly" << QByteArray("my_font_8x16[MY_FONT_8X16_COUNT]");
    // A leading digit or a keyword gets the prefix 'font_'; a name of nothing but underscores
    // becomes plain 'font'.
    QTest::newRow("starting with a digit") << "8x16.gly" << QByteArray("font_8x16[FONT_8X16_COUNT]");
    QTest::newRow("a keyword") << "int.gly" << QByteArray("font_int[FONT_INT_COUNT]");
    QTest::newRow("nothing of use") << "___.gly" << QByteArray("font[FONT_COUNT]");
    QTest::newRow("standard input: the bitmap on line 3") << "-" << QByteArray("fixture[FIXTURE_COUNT]");
}

void TGlyphcutExportTest::defaultName()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, array);
    const QByteArray text = GlyText(FixtureGlyphs());
    if (fileName != "-")
        QVERIFY(WriteAll(FDir->filePath(fileName), text));
    const TResult result = Run(Export, {fileName}, fileName == "-" ? text : QByteArray(), FDir->path());
    QCOMPARE(result.ExitCode, 0);
    // On failure, prints the first 600 bytes of output to show which name was written.
    QVERIFY2(result.Output.contains("static const uint8_t " + array + "["), result.Output.left(600).constData());
}

void TGlyphcutExportTest::convertWritesTheSameBytes_data()
{
    QTest::addColumn<QStringList>("options");

    QTest::newRow("c") << QStringList({"-f", "c"});
    QTest::newRow("c, columns, lsb, first")
        << QStringList({"-fc", "--layout=columns", "--bit-order", "lsb", "--first", "32"});
    QTest::newRow("pascal, ink 0, no preview") << QStringList({"--format", "pascal", "--ink", "0", "--no-preview"});
    QTest::newRow("bdf, name, ascent") << QStringList({"-f", "bdf", "--name", "sample", "--ascent=12"});
    QTest::newRow("psf with a table") << QStringList({"-f", "psf", "--first", "32"});
    QTest::newRow("bmp, rows") << QStringList({"-f", "bmp", "--rows", "8"});
}

void TGlyphcutExportTest::convertWritesTheSameBytes()
{
    QFETCH(QStringList, options);
    const QString sheet = FDir->filePath("sheet.bmp");
    // The sheet is copied into the temporary folder and named relatively, so every run below sees
    // the same bitmap name.
    QVERIFY(QFile::copy(SampleSheet, sheet));

    // The .gly text that convert writes with no options is piped into export as standard input.
    const TResult text = Run(Convert, {"sheet.bmp"}, {}, FDir->path());
    QCOMPARE(text.ExitCode, 0);
    const TResult piped = Run(Export, options + QStringList({"-"}), text.Output, FDir->path());
    QCOMPARE(piped.Errors, QByteArray());
    QCOMPARE(piped.ExitCode, 0);
    QVERIFY(!piped.Output.isEmpty());

    // convert given the same output options must write exactly what export made from its text,
    // both on standard output and with -o.
    const TResult direct = Run(Convert, options + QStringList({"sheet.bmp"}), {}, FDir->path());
    QCOMPARE(direct.Errors, QByteArray());
    QCOMPARE(direct.ExitCode, 0);
    QCOMPARE(direct.Output, piped.Output);

    const TResult toFile = Run(Convert, options + QStringList({"-o", "out", "sheet.bmp"}), {}, FDir->path());
    QCOMPARE(toFile.ExitCode, 0);
    QCOMPARE(ReadAll(FDir->filePath("out")), piped.Output);
}

void TGlyphcutExportTest::sheetRoundTrip_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QStringList>("options");

    QTest::newRow("sample sheet, 8 x 16") << SampleSheet << "8"
                                          << "16" << QStringList();
    // Cells of 5 x 7 do not follow the sheet's own grid, yet the glyph text must still survive the
    // round trip.
    QTest::newRow("sample sheet as 5 x 7 cells, 450 glyphs") << SampleSheet << "5"
                                                             << "7" << QStringList();
    // '$3' is a hexadecimal height of 3; with --ink 0 on the export, the glyph text read back must
    // still match.
    QTest::newRow("sample sheet as 3 x 3 cells, ink 0 changes nothing") << SampleSheet << "3"
                                                                        << "$3" << QStringList({"--ink", "0"});
    // --rows 4 puts 4 cells in each column of the exported sheet; convert, given only the cell
    // size, must still recover every glyph.
    QTest::newRow("sample sheet, 4 cells per column") << SampleSheet << "8"
                                                      << "16" << QStringList({"--rows", "4"});
    QTest::newRow("one glyph") << QString() << "8"
                               << "16" << QStringList();
}

void TGlyphcutExportTest::sheetRoundTrip()
{
    QFETCH(QString, sheet);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QStringList, options);

    QByteArray first;
    // An empty sheet column means a one-cell bmp is built from the first fixture glyph and read
    // with its 10 x 9 cell, the width and height psfFields reads for the fixture glyphs.
    if (sheet.isEmpty()) {
        // A one-cell sheet from a .gly text: the font of a single glyph.
        QVERIFY(WriteAll(FDir->filePath("one.gly"), GlyText({FixtureGlyphs().front()})));
        const TResult made = Run(Export, {"-f", "bmp", "-o", "one.bmp", "one.gly"}, {}, FDir->path());
        QCOMPARE(made.ExitCode, 0);
        sheet = FDir->filePath("one.bmp");
        x = "10";
        y = "9";
    }
    const TResult text = Run(Convert, {"-x", x, "-y", y, sheet});
    QCOMPARE(text.ExitCode, 0);
    // Export reads the text from standard input and writes back.bmp; the row's options apply to
    // this export only.
    const TResult bmp
        = Run(Export, QStringList({"-f", "bmp", "-o", "back.bmp", "-"}) + options, text.Output, FDir->path());
    QCOMPARE(bmp.Errors, QByteArray());
    QCOMPARE(bmp.ExitCode, 0);
    QVERIFY(ReadAll(FDir->filePath("back.bmp")).startsWith("BM"));
    const TResult again = Run(Convert, {"-x", x, "-y", y, FDir->filePath("back.bmp")});
    QCOMPARE(again.ExitCode, 0);
    QCOMPARE(Body(again.Output), Body(text.Output));
}

void TGlyphcutExportTest::psfFields_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("first");

    // Without --first there is no Unicode table: flags 0 and nothing after the bitmaps.
    QTest::newRow("no table without a first code") << QStringList() << -1;
    // The starting codes need one, two, three and four UTF-8 bytes, so every length of table entry
    // is covered.
    QTest::newRow("ASCII codes") << QStringList({"--first", "65"}) << 65;
    QTest::newRow("two-byte codes") << QStringList({"--first", "$3B1"}) << 0x3B1;
    QTest::newRow("three-byte codes") << QStringList({"--first", "$20AC"}) << 0x20AC;
    QTest::newRow("four-byte codes") << QStringList({"--first", "$1F600"}) << 0x1F600;
}

void TGlyphcutExportTest::psfFields()
{
    QFETCH(QStringList, options);
    QFETCH(int, first);

    const std::vector<QStringList> glyphs = FixtureGlyphs();
    QVERIFY(WriteAll(FDir->filePath("font.gly"), GlyText(glyphs)));
    const TResult result
        = Run(Export, QStringList({"-f", "psf", "-o", "font.psf", "font.gly"}) + options, {}, FDir->path());
    QCOMPARE(result.ExitCode, 0);
    const QByteArray psf = ReadAll(FDir->filePath("font.psf"));

    // The first four bytes must be the fixed PSF2 magic, compared as given.
    QCOMPARE(psf.left(4), QByteArray("\x72\xB5\x4A\x86"));
    QCOMPARE(Word(psf, 4), 0u);                   // version
    QCOMPARE(Word(psf, 8), 32u);                  // header size
    QCOMPARE(Word(psf, 12), first < 0 ? 0u : 1u); // flags: a Unicode table
    QCOMPARE(Word(psf, 16), 3u);                  // glyphs
    QCOMPARE(Word(psf, 20), 18u);                 // bytes per glyph: 9 rows of 2
    QCOMPARE(Word(psf, 24), 9u);                  // height
    QCOMPARE(Word(psf, 28), 10u);                 // width
    QByteArray bitmaps;
    for (const QStringList& glyph : glyphs)
        bitmaps += ExpectedBytes(glyph, '1', false, false);
    // The bitmaps follow the 32-byte header directly, 3 glyphs of 18 bytes making 54, each glyph
    // as ExpectedBytes packs it with ink '1'.
    QCOMPARE(psf.mid(32, 54), bitmaps);
    QByteArray table;
    if (first >= 0)
        for (int g = 0; g < 3; ++g)
            table += Utf8(uint(first + g)) + '\xFF';
    // Everything after the bitmaps must be the table and nothing more, and nothing at all when
    // there is no table.
    QCOMPARE(psf.mid(32 + 54), table);

    // kbd's own reader: the table it finds, and the glyphs it writes back.
    if (QStandardPaths::findExecutable("psfgettable").isEmpty())
        QSKIP("kbd is not installed: no second reader of PSF2 (scripts/setup.sh installs it)");
    if (first >= 0) {
        const TResult listed = Run("psfgettable", {FDir->filePath("font.psf")});
        QCOMPARE(listed.ExitCode, 0);
        for (int g = 0; g < 3; ++g) {
            const QByteArray line
                = QStringLiteral("0x%1\tU+%2").arg(g, 3, 16, QChar('0')).arg(first + g, 4, 16, QChar('0')).toLatin1();
            QVERIFY2(listed.Output.contains(line), listed.Output.constData());
        }
    }
    // psfstriptable rewrites the font without its table; the glyphs after the header must be
    // unchanged, and nothing may follow them.
    const TResult stripped = Run("psfstriptable", {FDir->filePath("font.psf"), FDir->filePath("plain.psf")});
    QCOMPARE(stripped.ExitCode, 0);
    const QByteArray plain = ReadAll(FDir->filePath("plain.psf"));
    QCOMPARE(plain.mid(32), bitmaps);
}

void TGlyphcutExportTest::helpListsEveryOption()
{
    const TResult help = Run(Export, {"--help"});
    QCOMPARE(help.ExitCode, 0);
    QVERIFY(help.Output.startsWith("Usage: glyphcut-export [-f FORMAT] [OPTIONS] [-o FILE] INPUT.gly\n"));
    // Each option must appear in the help text in exactly this spelling.
    for (const char* option : {"-f, --format=FORMAT", "--name=NAME", "--first=N", "--ink=0|1|auto",
             "--layout=rows|columns", "--bit-order=msb|lsb", "--rows=N", "--ascent=N", "--no-preview",
             "-o, --output=FILE", "-h, --help", "--version"})
        QVERIFY2(help.Output.contains(option), option);
    const TResult version = Run(Export, {"--version"});
    QCOMPARE(version.ExitCode, 0);
    // GLYPHCUT_VERSION comes from the build and is joined to the literal at compile time.
    QCOMPARE(version.Output, QByteArray("glyphcut-export " GLYPHCUT_VERSION "\n"));
}

QTEST_GUILESS_MAIN(TGlyphcutExportTest)
#include "tst_GlyphcutExport.moc"

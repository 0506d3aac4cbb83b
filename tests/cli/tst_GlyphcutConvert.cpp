// glyphcut-convert run as a user runs it: its output bytes, its exit codes
// and messages, and that a failed run leaves an existing output file alone.

#include "ProgramRun.h"
#include "TBitmap.h"
#include "TestFiles.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TResult = TestSupport::TProgramResult;
using TestSupport::ReadAll;
using TestSupport::WriteAll;

// Starts the converter with empty standard input, in the given working folder if any, and allows
// it 60000 ms, that is 60 s, to finish.
TResult RunConvert(const QStringList& arguments, const QString& workingDirectory = QString())
{
    return TestSupport::RunProgram(QStringLiteral(GLYPHCUT_CONVERT), arguments, QByteArray(), workingDirectory, 60000);
}

// The sheet used throughout: 21 x 35 pixels, 24 bits, a pixel is black
// where (x * 3 + y * 5) % 7 < 3.
bool Ink(int x, int y)
{
    // x 0, y 0 gives 0, so no ink; x 1, y 0 gives 3, so ink.
    return (x * 3 + y * 5) % 7 >= 3;
}

void SaveSheet(const QString& fileName)
{
    TBitmap bitmap;
    // In 24 bits the near-black RGB(0, 0, 1) stays apart from pure black.
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(21, 35);
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 21; ++x)
            bitmap.SetPixel(x, y, Ink(x, y) ? RGB(0, 0, 1) : clBlack);
    bitmap.SaveToFile(fileName.toStdString());
}

// The expected file, built straight from the pattern.
QByteArray Expected(const QString& source, int cellWidth, int cellHeight, const QByteArray& heightText)
{
    QByteArray body;
    int glyphs = 0;
    // Only whole cells count, column by column: at 8 x 16, 16 <= 21 but 24 > 21 gives 2 columns,
    // 32 <= 35 gives 2 rows, 4 glyphs.
    for (int column = 0; (column + 1) * cellWidth <= 21; ++column) {
        for (int row = 0; (row + 1) * cellHeight <= 35; ++row) {
            for (int y = row * cellHeight; y < (row + 1) * cellHeight; ++y) {
                for (int x = column * cellWidth; x < (column + 1) * cellWidth; ++x)
                    body += Ink(x, y) ? '1' : '0';
                // Each row ends in CR LF, and a further CR LF after each glyph leaves an empty
                // line between blocks.
                body += "\r\n";
            }
            body += "\r\n";
            ++glyphs;
        }
    }
    // Two fixed comment lines and the source line come first, then the glyph count and the height
    // exactly as typed.
    return "# Created using Glyphsmith 1.00 by T. Helm\r\n"
           "# See https://glyphcut.org for more info\r\n"
           "# Converted from "
        + source.toUtf8() + "\r\n" + QByteArray::number(glyphs) + "\r\n" + heightText + "\r\n" + body;
}

} // namespace

class TGlyphcutConvertTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void outputBytes_data();
    void outputBytes();
    void sourcePathInLine3_data();
    void sourcePathInLine3();
    void failures_data();
    void failures();
    void replacesExistingFile();
    void outputIsInput_data();
    void outputIsInput();
    void sampleSheet();
    void helpAndVersion();

private:
    // Replaced in init, so every test function and data row works in a new folder, and the
    // replaced QTemporaryDir removes its old one.
    std::unique_ptr<QTemporaryDir> FDir;
    QString FSheet;
};

void TGlyphcutConvertTest::init()
{
    // init also runs before each data row, so files made by one row never reach the next.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FSheet = FDir->filePath("sheet.bmp");
    SaveSheet(FSheet);
}

void TGlyphcutConvertTest::outputBytes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<QByteArray>("heightText");

    // With no options the output goes to standard output and cells are 8 x 16.
    QTest::newRow("defaults to stdout") << QStringList() << false << 8 << 16 << QByteArray("16");
    QTest::newRow("-o - is stdout") << QStringList({"-o", "-"}) << false << 8 << 16 << QByteArray("16");
    // The name is written through rather than replaced: the bytes arrive on standard output and no
    // out.gly appears.
    QTest::newRow("-o /dev/stdout is written, not replaced")
        << QStringList({"-o", "/dev/stdout"}) << false << 8 << 16 << QByteArray("16");
    QTest::newRow("-o FILE") << QStringList({"-o", "@out"}) << true << 8 << 16 << QByteArray("16");
    QTest::newRow("--output=FILE") << QStringList({"--output=@out"}) << true << 8 << 16 << QByteArray("16");
    QTest::newRow("--output FILE") << QStringList({"--output", "@out"}) << true << 8 << 16 << QByteArray("16");
    QTest::newRow("-x -y") << QStringList({"-x", "4", "-y", "5"}) << false << 4 << 5 << QByteArray("5");
    QTest::newRow("attached short values")
        << QStringList({"-x4", "-y5", "-o@out"}) << true << 4 << 5 << QByteArray("5");
    QTest::newRow("long forms, = and split")
        << QStringList({"--x-size=3", "--y-size", "7"}) << false << 3 << 7 << QByteArray("7");
    // The height line keeps the text as typed, blanks and $ included, while 7 is what cuts the
    // cells; +5 is read as 5.
    QTest::newRow("Y text kept as typed")
        << QStringList({"-y", "  $7", "-x", "+5"}) << false << 5 << 7 << QByteArray("  $7");
    // The whole 21 x 35 sheet is a single glyph.
    QTest::newRow("one cell of the whole sheet")
        << QStringList({"-x", "21", "-y", "35"}) << false << 21 << 35 << QByteArray("35");
    // 22 > 21 leaves no whole column, so the file has a count of 0 and no blocks.
    QTest::newRow("cell larger than the sheet") << QStringList({"-x", "22"}) << false << 22 << 16 << QByteArray("16");
    // 65535 is the largest size allowed; it too gives 0 glyphs.
    QTest::newRow("sizes the largest allowed")
        << QStringList({"-x", "65535", "-y", "65535"}) << false << 65535 << 65535 << QByteArray("65535");
    // The rows that name @in place the input themselves; the rest get it appended last.
    QTest::newRow("options after the input") << QStringList({"@in", "-x", "7"}) << false << 7 << 16 << QByteArray("16");
}

void TGlyphcutConvertTest::outputBytes()
{
    QFETCH(QStringList, options);
    QFETCH(bool, toFile);
    QFETCH(int, cellWidth);
    QFETCH(int, cellHeight);
    QFETCH(QByteArray, heightText);

    const QString out = FDir->filePath("out.gly");
    QStringList arguments;
    bool inputGiven = false;
    // Taken by value so the placeholders are replaced in a copy, not in the data row.
    for (QString option : options) {
        inputGiven |= option == "@in";
        option.replace("@out", out);
        option.replace("@in", FSheet);
        arguments << option;
    }
    if (!inputGiven)
        arguments << FSheet;

    const TResult result = RunConvert(arguments);
    QCOMPARE(result.Errors, QByteArray());
    QCOMPARE(result.ExitCode, 0);
    const QByteArray expected = Expected(FSheet, cellWidth, cellHeight, heightText);
    if (toFile) {
        // Written to a file, nothing goes to standard output.
        QCOMPARE(result.Output, QByteArray());
        QCOMPARE(ReadAll(out), expected);
    } else {
        QCOMPARE(result.Output, expected);
        QVERIFY(!QFile::exists(out));
    }
    // The temporary file is gone.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), toFile ? 2 : 1);
}

void TGlyphcutConvertTest::sourcePathInLine3_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("line3");

    QTest::newRow("absolute") << "@dir/sheet.bmp"
                              << "@dir/sheet.bmp";
    // A relative name is resolved against the working folder RunConvert is given.
    QTest::newRow("relative") << "sheet.bmp"
                              << "@dir/sheet.bmp";
    // Cleaned as the desktop's dialog cleans its path, so that both write the same line 3.
    QTest::newRow("dot steps and .. dropped") << "./sub/./../sheet.bmp"
                                              << "@dir/sheet.bmp";
    QTest::newRow("doubled separators") << "@dir//sub/..//sheet.bmp"
                                        << "@dir/sheet.bmp";
    // @dir begins with /, so this reads /../..//tmp...; the .. steps above the root are dropped.
    QTest::newRow(".. above the root") << "/../..@dir/sheet.bmp"
                                       << "@dir/sheet.bmp";
    // linked/.. is dropped by name; following the link would lead into elsewhere, where there is
    // no sheet.bmp.
    QTest::newRow(".. after a linked folder, by the name") << "linked/../sheet.bmp"
                                                           << "@dir/sheet.bmp";
    // The link's own name is written, not the file it points to.
    QTest::newRow("symbolic link kept") << "link.bmp"
                                        << "@dir/link.bmp";
}

void TGlyphcutConvertTest::sourcePathInLine3()
{
    QFETCH(QString, argument);
    QFETCH(QString, line3);

    QVERIFY(QDir(FDir->path()).mkdir("sub"));
    QVERIFY(QDir(FDir->path()).mkpath("elsewhere/deeper"));
    // linked points into elsewhere/deeper, for the row that tells name from target.
    QVERIFY(QFile::link(FDir->filePath("elsewhere/deeper"), FDir->filePath("linked")));
    QVERIFY(QFile::link(FSheet, FDir->filePath("link.bmp")));
    const QString dir = FDir->path();
    argument.replace("@dir", dir);
    line3.replace("@dir", dir);

    // Run in the temporary folder so the relative rows find sheet.bmp.
    const TResult result = RunConvert({argument}, dir);
    QCOMPARE(result.Errors, QByteArray());
    QCOMPARE(result.ExitCode, 0);
    // Split on LF, so the third line keeps its CR.
    QCOMPARE(result.Output.split('\n').value(2), "# Converted from " + line3.toUtf8() + "\r");
    QCOMPARE(result.Output, Expected(line3, 8, 16, "16"));
}

void TGlyphcutConvertTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Added to exit-code-2 messages only, the ones about the command line; exit code 1 is for
    // files and sizes that fail.
    const QString usage = "Try 'glyphcut-convert --help' for more information.\n";
    QTest::newRow("missing input") << QStringList({"-o", "@out", "@dir/missing.bmp"}) << 1
                                   << "glyphcut-convert: Cannot open file @dir/missing.bmp\n";
    // A relative name is shown absolute, resolved against the working folder.
    QTest::newRow("missing relative input")
        << QStringList({"-o", "@out", "missing.bmp"}) << 1 << "glyphcut-convert: Cannot open file @dir/missing.bmp\n";
    QTest::newRow("input is a folder") << QStringList({"-o", "@out", "@dir"}) << 1
                                       << "glyphcut-convert: Cannot open file @dir\n";
    QTest::newRow("not a bitmap") << QStringList({"-o", "@out", "@dir/text.bmp"}) << 1
                                  << "glyphcut-convert: Bitmap image is not valid\n";
    QTest::newRow("X abc") << QStringList({"-x", "abc", "-o", "@out", "@in"}) << 1
                           << "glyphcut-convert: 'abc' is not a valid integer value\n";
    QTest::newRow("Y with a trailing blank") << QStringList({"-y", "16 ", "-o", "@out", "@in"}) << 1
                                             << "glyphcut-convert: '16 ' is not a valid integer value\n";
    // An empty size is a parse failure, not a zero.
    QTest::newRow("X empty") << QStringList({"--x-size=", "-o", "@out", "@in"}) << 1
                             << "glyphcut-convert: '' is not a valid integer value\n";
    // Zero passes the range check but cannot divide the sheet.
    QTest::newRow("X 0") << QStringList({"-x", "0", "-o", "@out", "@in"}) << 1
                         << "glyphcut-convert: Division by zero\n";
    QTest::newRow("Y 0") << QStringList({"-y", "0", "-o", "@out", "@in"}) << 1
                         << "glyphcut-convert: Division by zero\n";
    // Negative values fail the range check, not parsing.
    QTest::newRow("X -1") << QStringList({"-x", "-1", "-o", "@out", "@in"}) << 1
                          << "glyphcut-convert: '-1' is not a valid cell size: use 0 to 65535\n";
    QTest::newRow("Y 65536") << QStringList({"-y", "65536", "-o", "@out", "@in"}) << 1
                             << "glyphcut-convert: '65536' is not a valid cell size: use 0 to 65535\n";
    QTest::newRow("output folder missing") << QStringList({"-o", "@dir/nowhere/out.gly", "@in"}) << 1
                                           << "glyphcut-convert: Cannot create file @dir/nowhere/out.gly\n";
    QTest::newRow("output is a folder") << QStringList({"-o", "@dir", "@in"}) << 1
                                        << "glyphcut-convert: Cannot create file @dir\n";
    QTest::newRow("unknown long option") << QStringList({"--frobnicate", "@in"}) << 2
                                         << "glyphcut-convert: unknown option '--frobnicate'\n" + usage;
    QTest::newRow("unknown long option with value")
        << QStringList({"--colour=red", "@in"}) << 2 << "glyphcut-convert: unknown option '--colour'\n" + usage;
    QTest::newRow("unknown short option")
        << QStringList({"-q", "@in"}) << 2 << "glyphcut-convert: unknown option '-q'\n" + usage;
    // -x as the last argument has nothing after it to take as its value.
    QTest::newRow("-x without a value") << QStringList({"@in", "-x"}) << 2
                                        << "glyphcut-convert: option '-x' needs a value\n" + usage;
    QTest::newRow("--output without a value")
        << QStringList({"@in", "--output"}) << 2 << "glyphcut-convert: option '--output' needs a value\n" + usage;
    // An empty name after -o gets its own message, separate from a missing value.
    QTest::newRow("-o with an empty name")
        << QStringList({"-o", "", "@in"}) << 2 << "glyphcut-convert: option '-o' needs a file name\n" + usage;
    QTest::newRow("--output= with an empty name")
        << QStringList({"--output=", "@in"}) << 2 << "glyphcut-convert: option '--output' needs a file name\n" + usage;
    QTest::newRow("no input") << QStringList({"-o", "@out"}) << 2 << "glyphcut-convert: no input file\n" + usage;
    // Both input names are shown as typed.
    QTest::newRow("two inputs") << QStringList({"@in", "other.bmp", "-o", "@out"}) << 2
                                << "glyphcut-convert: more than one input file: '@in' and 'other.bmp'\n" + usage;
}

void TGlyphcutConvertTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QString dir = FDir->path();
    const QString out = FDir->filePath("out.gly");
    // text.bmp has a .bmp name but text in it, for the not a bitmap row.
    QVERIFY(WriteAll(FDir->filePath("text.bmp"), "This is not a picture.\n"));
    // Filled in beforehand so every row can check it is left untouched.
    QVERIFY(WriteAll(out, "previous result\r\n"));
    // By reference, so the placeholders are replaced in the arguments passed on.
    for (QString& argument : arguments) {
        argument.replace("@out", out);
        argument.replace("@in", FSheet);
        argument.replace("@dir", dir);
    }
    message.replace("@in", FSheet);
    message.replace("@dir", dir);

    const TResult result = RunConvert(arguments, dir);
    QCOMPARE(QString::fromUtf8(result.Errors), message);
    QCOMPARE(result.ExitCode, exitCode);
    QCOMPARE(result.Output, QByteArray());
    // The earlier result is still there unchanged after the failure.
    QCOMPARE(ReadAll(out), QByteArray("previous result\r\n"));
    // Exactly the three files made here: no output and no temporary left behind.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"out.gly", "sheet.bmp", "text.bmp"}));
}

void TGlyphcutConvertTest::replacesExistingFile()
{
    const QString out = FDir->filePath("out.gly");
    // 100000 bytes, far longer than the result, so any tail left from the old file would show.
    QVERIFY(WriteAll(out, QByteArray(100000, 'x')));
    // The file's permissions must survive the replacement, as checked below.
    QVERIFY(::chmod(out.toLocal8Bit().constData(), 0640) == 0);

    const TResult result = RunConvert({"-o", out, FSheet});
    QCOMPARE(result.Errors, QByteArray());
    QCOMPARE(result.ExitCode, 0);
    QCOMPARE(ReadAll(out), Expected(FSheet, 8, 16, "16"));
    struct stat info { };
    QVERIFY(::stat(out.toLocal8Bit().constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0640);

    // Through a symbolic link, the file it names is replaced and the link stays.
    const QString link = FDir->filePath("link.gly");
    QVERIFY(QFile::link(out, link));
    // 21 / 7 = 3 columns of 2 rows, so the new content differs from the first run's.
    const TResult again = RunConvert({"-o", link, "-x", "7", FSheet});
    QCOMPARE(again.ExitCode, 0);
    // The link itself is still a link and was not replaced by a plain file.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadAll(out), Expected(FSheet, 7, 16, "16"));
}

void TGlyphcutConvertTest::outputIsInput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the same name") << "@in"
                                   << "@in";
    QTest::newRow("relative") << "sheet.bmp"
                              << "sheet.bmp";
    QTest::newRow("another spelling") << "./sub/../sheet.bmp"
                                      << "./sub/../sheet.bmp";
    QTest::newRow("a symbolic link to it") << "@dir/link.bmp"
                                           << "@dir/link.bmp";
    // A hard link is the same file under another name.
    QTest::newRow("a hard link to it") << "@dir/hard.bmp"
                                       << "@dir/hard.bmp";
}

// Writing the text over the picture would lose the picture: refused before
// anything is read or written.
void TGlyphcutConvertTest::outputIsInput()
{
    QFETCH(QString, output);
    QFETCH(QString, shown);
    const QString dir = FDir->path();
    QVERIFY(QDir(dir).mkdir("sub"));
    QVERIFY(QFile::link(FSheet, FDir->filePath("link.bmp")));
    QCOMPARE(
        ::link(QFile::encodeName(FSheet).constData(), QFile::encodeName(FDir->filePath("hard.bmp")).constData()), 0);
    // Kept to show afterwards that the picture's bytes did not change.
    const QByteArray picture = ReadAll(FSheet);
    // Both strings get the same placeholders.
    for (QString* text : {&output, &shown}) {
        text->replace("@in", FSheet);
        text->replace("@dir", dir);
    }

    // Run in the temporary folder so the relative rows name the input.
    const TResult result = RunConvert({"-o", output, FSheet}, dir);
    QCOMPARE(QString::fromUtf8(result.Errors),
        "glyphcut-convert: the output '" + shown + "' is the input file\n"
        "Try 'glyphcut-convert --help' for more information.\n");
    // Refused as a command-line error, with the usage hint.
    QCOMPARE(result.ExitCode, 2);
    QCOMPARE(ReadAll(FSheet), picture);
    QVERIFY(QFileInfo(FDir->filePath("link.bmp")).isSymLink());
    // No output file and no temporary were made.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"hard.bmp", "link.bmp", "sheet.bmp"}));
}

void TGlyphcutConvertTest::sampleSheet()
{
    // The sheet that scripts/run.sh converts: printable ASCII in 8 x 16 cells.
    const QString sample = QStringLiteral(GLYPHCUT_TEST_DATA "/sample-sheet-8x16.bmp");
    const TResult result = RunConvert({sample});
    QCOMPARE(result.ExitCode, 0);
    const QList<QByteArray> lines = result.Output.split('\n');
    // 5 + 128 x 17 = 2181 lines; splitting after the final CR LF adds one empty piece.
    QCOMPARE(lines.size(), 2181 + 1);
    QCOMPARE(lines[3], QByteArray("128\r"));
    QCOMPARE(lines[4], QByteArray("16\r"));
    // The text ends with the empty line after the last glyph.
    QVERIFY(result.Output.endsWith("\r\n\r\n"));
    // Glyph 65 ('A') has ink; glyph 32 (space) has none.
    auto glyph = [&lines](int k) {
        QByteArray rows;
        for (int i = 0; i < 16; ++i)
            rows += lines[5 + k * 17 + i].chopped(1);
        return rows;
    };
    QVERIFY(glyph(65).contains('1'));
    QVERIFY(!glyph(32).contains('1'));
}

void TGlyphcutConvertTest::helpAndVersion()
{
    const TResult help = RunConvert({"--help"});
    QCOMPARE(help.ExitCode, 0);
    QVERIFY(help.Output.startsWith("Usage: glyphcut-convert [-x TEXT] [-y TEXT] [-o FILE] INPUT.bmp\n"));
    QCOMPARE(help.Errors, QByteArray());
    // -h prints exactly the same help text.
    QCOMPARE(RunConvert({"-h"}).Output, help.Output);

    const TResult version = RunConvert({"--version"});
    QCOMPARE(version.ExitCode, 0);
    // The version comes from GLYPHCUT_VERSION, set at build time.
    QCOMPARE(version.Output, QByteArray("glyphcut-convert " GLYPHCUT_VERSION "\n"));
}

// Only runs a program and reads files, so no GUI application is made.
QTEST_GUILESS_MAIN(TGlyphcutConvertTest)
#include "tst_GlyphcutConvert.moc"

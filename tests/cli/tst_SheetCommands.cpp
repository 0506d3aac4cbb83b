// glyphcut-convert --check and --guess run as a user runs them: the report
// on standard output, no font data, and the exit codes.

#include "ProgramRun.h"
#include "TBitmap.h"
#include "TestFiles.h"

#include <QtTest>

#include <QTemporaryDir>

namespace {

using TResult = TestSupport::TProgramResult;

TResult RunConvert(const QStringList& arguments)
{
    // Runs glyphcut-convert with empty standard input and an empty working-folder string, so
    // relative paths resolve against the test's own folder.
    return TestSupport::RunProgram(QStringLiteral(GLYPHCUT_CONVERT), arguments, QByteArray(), QString(), 60000);
}

// 16 x 32, 24 bits, four distinct glyphs of 8 x 16; "grey" puts one dark
// grey pixel into glyph 1 (cell column 0, row 1) at 2, 20.
void SaveSheet(const QString& fileName, bool grey)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(16, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) {
            // Cells are numbered down each column first: x/8 picks the cell column, y/16 the row,
            // so pixel 10, 20 lies in glyph 1*2 + 1 = 3.
            const int glyph = (x / 8) * 2 + y / 16;
            // A diagonal shared by all cells plus one column picked by the glyph number, so no two
            // of the four glyphs are alike; glyph 2, for example, inks column 2 of its cell.
            const bool ink = (x % 8) == (y % 16) % 8 || (x % 8) == glyph;
            bitmap.SetPixel(x, y, ink ? clWhite : clBlack);
        }
    if (grey)
        bitmap.SetPixel(2, 20, RGB(30, 30, 30));
    bitmap.SaveToFile(fileName.toStdString());
}

} // namespace

class TSheetCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();

private:
    // One folder for the whole class: the sheets are made once in initTestCase and shared by every
    // row.
    QTemporaryDir FDir;
};

void TSheetCommandsTest::initTestCase()
{
    QVERIFY(FDir.isValid());
    SaveSheet(FDir.filePath("clean.bmp"), false);
    SaveSheet(FDir.filePath("grey.bmp"), true);
    TBitmap blank;
    // A 64 x 64 bitmap with nothing drawn, which the guess rows expect to be reported as having no
    // ink.
    blank.SetSize(64, 64);
    blank.SaveToFile(FDir.filePath("blank.bmp").toStdString());
}

void TSheetCommandsTest::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Lines of standard output; "@dir" stands for the fixtures' folder.
    QTest::addColumn<QStringList>("output");
    // The expected standard error, with the same '@dir' placeholder.
    QTest::addColumn<QString>("errors");

    // Notes alone leave the exit code at 0; a warning or a failed guess gives 3, an error loading
    // the file or reading a size gives 1, and a usage error gives 2.
    QTest::newRow("check, notes alone keep 0")
        << QStringList{"--check", TestSupport::SampleSheet()} << 0
        << QStringList{"picture: 128 x 128 pixels, 1 bit per pixel, 2 palette entries",
               "cells: 16 across, 8 down, 128 glyphs of 8 x 16 pixels", "colours: 2",
               "note: 34 glyphs are empty: all \"0\" or all \"1\"; first at glyph 0 (cell column 0, row 0), pixel 0, 0"}
        << QString();
    QTest::newRow("check, clean sheet") << QStringList{"--check", "@dir/clean.bmp"} << 0
                                        << QStringList{"picture: 16 x 32 pixels, 24 bits per pixel",
                                               "cells: 2 across, 2 down, 4 glyphs of 8 x 16 pixels", "colours: 2"}
                                        << QString();
    QTest::newRow("check, a warning gives 3")
        << QStringList{"@dir/grey.bmp", "--check"} << 3
        << QStringList{"picture: 16 x 32 pixels, 24 bits per pixel",
               "cells: 2 across, 2 down, 4 glyphs of 8 x 16 pixels", "colours: 3",
               "warning: The cells hold 3 colours, but a glyph has two: black is \"0\" and every other colour \"1\"; first at glyph 1 (cell column 0, row 1), pixel 2, 20",
               "warning: 1 pixel looks black but is not pure black and counts as \"1\" (a sign of smoothed edges or a JPEG round trip); first at glyph 1 (cell column 0, row 1), pixel 2, 20"}
        << QString();
    // 5 does not divide 16, so 3 cells fit across and pixel column 15 is left over; '$10' is a
    // hexadecimal 16 for the height.
    QTest::newRow("check with the sizes given")
        << QStringList{"--check", "-x", "5", "--y-size=$10", "@dir/clean.bmp"} << 3
        << QStringList{"picture: 16 x 32 pixels, 24 bits per pixel",
               "cells: 3 across, 2 down, 6 glyphs of 5 x 16 pixels", "colours: 2",
               "warning: The cells do not fill the picture; ignored: the 1 pixel column on the right; first at pixel 15, 0",
               "note: 1 glyph is an exact copy of an earlier one; the first: glyph 3 repeats glyph 2; first at glyph 3 (cell column 1, row 1), pixel 5, 16"}
        << QString();
    QTest::newRow("guess") << QStringList{"--guess", TestSupport::SampleSheet()} << 0 << QStringList{"-x 8 -y 16"}
                           << QString();
    QTest::newRow("no guess gives 3")
        << QStringList{"--guess", "@dir/blank.bmp"} << 3
        << QStringList{"no guess: the picture has no ink: every pixel has about the colour of the background"}
        << QString();
    // Both reports print, the check first, and the failed guess makes the exit code 3.
    QTest::newRow("check and guess")
        << QStringList{"--guess", "--check", "@dir/blank.bmp", "-x", "64", "-y", "64"} << 3
        << QStringList{"picture: 64 x 64 pixels, 24 bits per pixel",
               "cells: 1 across, 1 down, 1 glyph of 64 x 64 pixels", "colours: 1",
               "note: 1 glyph is empty: all \"0\" or all \"1\"; first at glyph 0 (cell column 0, row 0), pixel 0, 0",
               "no guess: the picture has no ink: every pixel has about the colour of the background"}
        << QString();

    QTest::newRow("load error keeps 1") << QStringList{"--check", "@dir/missing.bmp"} << 1 << QStringList()
                                        << "glyphcut-convert: Cannot open file @dir/missing.bmp\n";
    QTest::newRow("guess load error keeps 1") << QStringList{"--guess", "@dir/missing.bmp"} << 1 << QStringList()
                                              << "glyphcut-convert: Cannot open file @dir/missing.bmp\n";
    QTest::newRow("size error keeps 1") << QStringList{"--check", "-x", "abc", "@dir/clean.bmp"} << 1 << QStringList()
                                        << "glyphcut-convert: 'abc' is not a valid integer value\n";
    QTest::newRow("size 0") << QStringList{"--check", "-y", "0", "@dir/clean.bmp"} << 1 << QStringList()
                            << "glyphcut-convert: Division by zero\n";
    // -o is refused as a usage error with code 2, because these commands write no font data.
    QTest::newRow("no font data to write")
        << QStringList{"--check", "-o", "@dir/out.gly", "@dir/clean.bmp"} << 2 << QStringList()
        << "glyphcut-convert: --check and --guess write no font data: no '-o'\n"
           "Try 'glyphcut-convert --help' for more information.\n";
}

void TSheetCommandsTest::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QString, errors);

    // The placeholder is replaced in the arguments before the run, and in the expected errors
    // below.
    for (QString& argument : arguments)
        argument.replace(QLatin1String("@dir"), FDir.path());
    const TResult result = RunConvert(arguments);
    QCOMPARE(QString::fromUtf8(result.Errors), QString(errors).replace(QLatin1String("@dir"), FDir.path()));
    // Every expected line ends with '\n'; no lines means nothing at all on standard output.
    const QString expected = output.isEmpty() ? QString() : output.join('\n') + '\n';
    QCOMPARE(QString::fromUtf8(result.Output), expected);
    QCOMPARE(result.ExitCode, exitCode);
    // No row may create out.gly, not even the one that names it with -o.
    QVERIFY(!QFile::exists(FDir.filePath("out.gly")));
}

QTEST_GUILESS_MAIN(TSheetCommandsTest)
#include "tst_SheetCommands.moc"

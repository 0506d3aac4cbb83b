// What glyphcut-export writes, read by the programs that really read it:
// gcc and g++ build the C header into a program that prints its bytes, Free
// Pascal does the same with the include file, bdftopcf and FreeType's
// fc-scan take the BDF font. The bytes are compared with the fixture's
// pixels worked out one by one.

#include "ExportFixture.h"

#include <QtTest>

#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ExportFixture;

namespace {

// The path of the program under test comes from the GLYPHCUT_EXPORT macro.
const QString Export = QStringLiteral(GLYPHCUT_EXPORT);

// The header line the programs print, then one line of hexadecimal bytes per glyph.
QByteArray ExpectedPrint(const std::vector<QStringList>& glyphs, QChar ink, bool columns, bool lsb, int first)
{
    // The byte count per glyph comes from the first glyph. For the rows layout the header line
    // reads "10 9 3 0 18", and for columns the last field is 20.
    const QByteArray one = ExpectedBytes(glyphs.front(), ink, columns, lsb);
    QByteArray print = QByteArray::number(glyphs.front().front().size()) + " "
        + QByteArray::number(glyphs.front().size()) + " " + QByteArray::number(qulonglong(glyphs.size())) + " "
        + QByteArray::number(first) + " " + QByteArray::number(one.size()) + "\n";
    for (const QStringList& glyph : glyphs)
        print += ExpectedBytes(glyph, ink, columns, lsb).toHex().toUpper() + "\n";
    return print;
}

// Including the header twice makes the build fail unless the header guards against a second
// inclusion. The exit status is 1 when the array's total size differs from count times bytes per
// glyph, which ComparePrinted rejects.
const char* const CProgram = R"(#include "glyphs.h"
#include "glyphs.h"
#include <stdio.h>

int main(void)
{
    int g, b;
    printf("%d %d %d %d %d\n", FIX_WIDTH, FIX_HEIGHT, FIX_COUNT, FIX_FIRST, FIX_BYTES_PER_GLYPH);
    for (g = 0; g < FIX_COUNT; ++g) {
        for (b = 0; b < FIX_BYTES_PER_GLYPH; ++b)
            printf("%02X", (unsigned)fix[g][b]);
        printf("\n");
    }
    return (int)(sizeof fix != FIX_COUNT * FIX_BYTES_PER_GLYPH);
}
)";

// Reads fix as a two-dimensional array indexed from 0 in both dimensions and prints the same lines
// as the C program.
const char* const PascalProgram = R"(program print;
{$I glyphs.inc}
var
  g, b: Integer;
begin
  WriteLn(FIX_WIDTH, ' ', FIX_HEIGHT, ' ', FIX_COUNT, ' ', FIX_FIRST, ' ', FIX_BYTES_PER_GLYPH);
  for g := 0 to FIX_COUNT - 1 do
  begin
    for b := 0 to FIX_BYTES_PER_GLYPH - 1 do
      Write(HexStr(fix[g, b], 2));
    WriteLn;
  end;
end.
)";

// Codes in fc-scan's charset text ("20-7e a0"), counted.
int CharsetCount(const QByteArray& charset, int& lowest)
{
    // A range is "low-high" or a single code, for which both ends are the same token. The lowest
    // is taken from the first range. "20-7e a0" counts 95 + 1 = 96 with lowest 32.
    int count = 0;
    lowest = -1;
    for (const QByteArray& range : charset.trimmed().split(' ')) {
        const QList<QByteArray> ends = range.split('-');
        bool ok = false;
        const int low = ends.front().toInt(&ok, 16);
        const int high = ends.back().toInt(&ok, 16);
        if (lowest < 0)
            lowest = low;
        count += high - low + 1;
    }
    return count;
}

} // namespace

// Every test is data-driven and builds its files in a fresh temporary directory. Each of these
// files is an exported font, a consumer program built against it, or a font converted from it.
class TExportConsumersTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void cHeader_data();
    void cHeader();
    void pascalInclude_data();
    void pascalInclude();
    void bdfFont_data();
    void bdfFont();

private:
    // A row of the cases whose program prints the glyphs it was built with.
    struct TPrintCase {
        // These are appended after the fixture path on the export command line.
        QStringList Options;
        bool Flipped = false;
        // Pixels equal to this character are the set bits in the expected output.
        QChar Ink;
        bool Columns = false;
        bool Lsb = false;
        // This is the code the first glyph is expected to carry.
        int First = 0;
    };
    // Rows stream their values in column order, so the data functions add their own columns first
    // and these six after them.
    static void AddPrintCaseColumns();
    static TPrintCase FetchPrintCase();

    void Need(const QString& program);
    QString WriteFixture(bool flipped);
    // Exports the row's fixture with the arguments and the row's options.
    void ExportTheFixture(const QStringList& arguments, const TPrintCase& row);
    // Runs the program built as "print" and compares what it prints with the
    // row's glyphs.
    void ComparePrinted(const TPrintCase& row);

    std::unique_ptr<QTemporaryDir> FDir;
};

void TExportConsumersTest::init()
{
    // init runs before each data row. Replacing the pointer removes the previous directory, so no
    // file carries over between rows.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TExportConsumersTest::Need(const QString& program)
{
    // Skips the row when the program is not found on PATH.
    if (QStandardPaths::findExecutable(program).isEmpty())
        QSKIP(qPrintable(program + " is not installed (scripts/setup.sh installs it)"));
}

QString TExportConsumersTest::WriteFixture(bool flipped)
{
    const QString name = FDir->filePath("fixture.gly");
    const std::vector<QStringList> glyphs = flipped ? Flipped(FixtureGlyphs()) : FixtureGlyphs();
    // An empty name signals that writing failed, which ExportTheFixture checks.
    if (!WriteAll(name, GlyText(glyphs)))
        return QString();
    return name;
}

void TExportConsumersTest::AddPrintCaseColumns()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QString>("ink");
    QTest::addColumn<bool>("columns");
    QTest::addColumn<bool>("lsb");
    QTest::addColumn<int>("first");
}

TExportConsumersTest::TPrintCase TExportConsumersTest::FetchPrintCase()
{
    QFETCH(QStringList, options);
    QFETCH(bool, flipped);
    QFETCH(QString, ink);
    QFETCH(bool, columns);
    QFETCH(bool, lsb);
    QFETCH(int, first);
    return {options, flipped, ink.front(), columns, lsb, first};
}

void TExportConsumersTest::ExportTheFixture(const QStringList& arguments, const TPrintCase& row)
{
    const QString fixture = WriteFixture(row.Flipped);
    QVERIFY(!fixture.isEmpty());
    // The format arguments come first, then the fixture path, then the row's options.
    const TResult exported = Run(Export, arguments + QStringList{fixture} + row.Options);
    // Any text on standard error fails the export even when it exits 0.
    QCOMPARE(exported.Errors, QByteArray());
    QCOMPARE(exported.ExitCode, 0);
}

void TExportConsumersTest::ComparePrinted(const TPrintCase& row)
{
    // Both compilers are made to leave "print" in the temporary directory.
    const TResult printed = Run(FDir->filePath("print"), {});
    QCOMPARE(printed.ExitCode, 0);
    const std::vector<QStringList> glyphs = row.Flipped ? Flipped(FixtureGlyphs()) : FixtureGlyphs();
    QCOMPARE(printed.Output, ExpectedPrint(glyphs, row.Ink, row.Columns, row.Lsb, row.First));
}

void TExportConsumersTest::cHeader_data()
{
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<QStringList>("flags");
    AddPrintCaseColumns();

    const QStringList c = {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror"};
    const QStringList cxx = {"-x", "c++", "-std=c++17", "-Wall", "-Wextra", "-pedantic", "-Werror"};
    // The ink 0 row exports the normal fixture but expects set bits where the pixels are '0'.
    QTest::newRow("gcc, rows, msb") << "gcc" << c << QStringList() << false << "1" << false << false << 0;
    QTest::newRow("g++, rows, msb") << "g++" << cxx << QStringList() << false << "1" << false << false << 0;
    QTest::newRow("gcc, rows, lsb, ink 0")
        << "gcc" << c << QStringList({"--bit-order", "lsb", "--ink", "0"}) << false << "0" << false << true << 0;
    QTest::newRow("g++, columns, lsb (SSD1306)")
        << "g++" << cxx << QStringList({"--layout", "columns", "--bit-order=lsb"}) << false << "1" << true << true << 0;
    // Without --ink, a flipped font is expected to use '0', its rarer character, as ink.
    QTest::newRow("gcc, columns, msb, auto ink on a flipped font")
        << "gcc" << c << QStringList({"--layout=columns"}) << true << "0" << true << false << 0;
    // "$41" is expected to give first code 65, and --ink=1 is expected to win over the rarer '0'.
    QTest::newRow("g++, first code, no preview, ink 1 on a flipped font")
        << "g++" << cxx << QStringList({"--first", "$41", "--no-preview", "--ink=1"}) << true << "1" << false << false
        << 65;
}

void TExportConsumersTest::cHeader()
{
    QFETCH(QString, compiler);
    QFETCH(QStringList, flags);
    const TPrintCase row = FetchPrintCase();
    Need(compiler);

    ExportTheFixture({"-f", "c", "--name", "fix", "-o", FDir->filePath("glyphs.h")}, row);
    // A failed check inside ExportTheFixture returns only from that helper, so the test must stop
    // here itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(WriteAll(FDir->filePath("print.c"), CProgram));

    // The build runs in the temporary directory so that the relative print.c and glyphs.h resolve.
    const TResult built = Run(compiler, flags + QStringList({"-o", "print", "print.c"}), {}, FDir->path());
    QVERIFY2(built.ExitCode == 0, built.Errors.constData());
    // Even a build that succeeds must print no warning.
    QCOMPARE(built.Errors, QByteArray());
    ComparePrinted(row);
}

void TExportConsumersTest::pascalInclude_data()
{
    QTest::addColumn<QString>("mode");
    AddPrintCaseColumns();

    QTest::newRow("fpc mode, rows, msb") << "-Mfpc" << QStringList() << false << "1" << false << false << 0;
    // Here --first is decimal, so 32 is the expected first code.
    QTest::newRow("Delphi mode, columns, lsb, first code")
        << "-Mdelphi" << QStringList({"--layout", "columns", "--bit-order", "lsb", "--first", "32"}) << false << "1"
        << true << true << 32;
    QTest::newRow("objfpc mode, auto ink on a flipped font, no preview")
        << "-Mobjfpc" << QStringList({"--no-preview"}) << true << "0" << false << false << 0;
}

void TExportConsumersTest::pascalInclude()
{
    QFETCH(QString, mode);
    const TPrintCase row = FetchPrintCase();
    Need(QStringLiteral("fpc"));

    ExportTheFixture({"-f", "pascal", "--name=fix", "-o", FDir->filePath("glyphs.inc")}, row);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(WriteAll(FDir->filePath("print.pas"), PascalProgram));

    // -Sew: a warning fails the build too.
    const TResult built = Run("fpc", {mode, "-Sew", "-vew", "-FE" + FDir->path(), "print.pas"}, {}, FDir->path());
    // fpc's messages are shown from its standard output.
    QVERIFY2(built.ExitCode == 0, built.Output.constData());
    ComparePrinted(row);
}

void TExportConsumersTest::bdfFont_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("ascent");

    // By default the first code is 0 and the ascent is the full 9-row height.
    QTest::newRow("defaults") << QStringList() << 0 << 9;
    QTest::newRow("first code and ascent") << QStringList({"--first", "65", "--ascent", "7"}) << 65 << 7;
}

void TExportConsumersTest::bdfFont()
{
    QFETCH(QStringList, options);
    QFETCH(int, first);
    QFETCH(int, ascent);
    Need(QStringLiteral("bdftopcf"));
    Need(QStringLiteral("fc-scan"));

    const QString fixture = WriteFixture(false);
    const QString bdf = FDir->filePath("fix.bdf");
    const TResult exported = Run(Export, QStringList({"-f", "bdf", "--name", "fixfont", "-o", bdf, fixture}) + options);
    QCOMPARE(exported.Errors, QByteArray());
    QCOMPARE(exported.ExitCode, 0);

    const TResult pcf = Run("bdftopcf", {"-o", FDir->filePath("fix.pcf"), bdf});
    QCOMPARE(pcf.Errors, QByteArray());
    QCOMPARE(pcf.ExitCode, 0);
    // bdftopcf must accept the font and write a file that starts with the PCF signature bytes.
    QVERIFY(ReadAll(FDir->filePath("fix.pcf"))
                .startsWith("\x01"
                            "fcp"));

    const TResult scan = Run("fc-scan", {"--format", "%{family}|%{pixelsize}|%{spacing}|%{charset}", bdf});
    QCOMPARE(scan.ExitCode, 0);
    // charset comes last because its text contains spaces.
    const QList<QByteArray> fields = scan.Output.split('|');
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[0], QByteArray("fixfont"));
    // The pixel size is expected to equal the fixture's 9-row height.
    QCOMPARE(fields[1], QByteArray("9"));
    QCOMPARE(fields[2], QByteArray("110")); // FC_CHARCELL: SPACING "C"
    int lowest = -1;
    QCOMPARE(CharsetCount(fields[3], lowest), 3);
    QCOMPARE(lowest, first);

    // The ascent, and the bitmaps: rows of bytes, left pixel in the high bit.
    const QByteArray text = ReadAll(bdf);
    QVERIFY(text.contains("\nFONT_ASCENT " + QByteArray::number(ascent) + "\n"));
    // Ascent plus descent must equal 9: 9 and 0 by default, 7 and 2 with --ascent 7.
    QVERIFY(text.contains("\nFONT_DESCENT " + QByteArray::number(9 - ascent) + "\n"));
    // The bounding box is 10 by 9 with a y offset of ascent minus 9, for example -2 when the
    // ascent is 7.
    QVERIFY(text.contains("\nBBX 10 9 0 " + QByteArray::number(ascent - 9) + "\n"));
    const std::vector<QStringList> glyphs = FixtureGlyphs();
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        // Glyph g is expected at code first + g, so 65, 66 and 67 with --first 65.
        const QByteArray start = "\nENCODING " + QByteArray::number(first + int(g)) + "\n";
        const qsizetype at = text.indexOf(start);
        QVERIFY(at >= 0);
        // Adding 7 skips "BITMAP\n" itself.
        const qsizetype bitmap = text.indexOf("BITMAP\n", at) + 7;
        const QByteArray rows = text.mid(bitmap, text.indexOf("ENDCHAR", bitmap) - bitmap);
        // QByteArray::fromHex skips the newlines between rows. Each 10-pixel row is 2 bytes, left
        // pixel in the high bit, with '1' as ink.
        QCOMPARE(QByteArray::fromHex(rows), ExpectedBytes(glyphs[g], '1', false, false));
    }
}

// The tests need no GUI, so the main function starts no GUI application.
QTEST_GUILESS_MAIN(TExportConsumersTest)
#include "tst_ExportConsumers.moc"

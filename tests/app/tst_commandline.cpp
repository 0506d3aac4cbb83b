// glyphcut's command line: what it asks for, the file it opens at the start
// (as a dropped file opens), and the program's answers to --help, --version
// and a wrong line.
#include "TCommandLine.h"

#include "ImageAspect.h"
#include "TBitmap.h"
#include "TPicture.h"
#include "TRecordingServices.h"
#include "fmFont.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Registering TAction as a metatype lets it be used as a QTest data column and fetched with
// QFETCH.
Q_DECLARE_METATYPE(TCommandLine::TAction)

class TCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void openAtStart_data();
    void openAtStart();
    void program_data();
    void program();

private:
    // Expected form of a relative argument: the current folder joined to it and cleaned, so
    // "sub/../a.bmp" becomes "<cwd>/a.bmp".
    QString Here(const QString& name) const { return QDir::cleanPath(QDir::currentPath() + u'/' + name); }

    // Temporary folder for the test files; program() also uses it as the child's XDG_RUNTIME_DIR.
    QTemporaryDir FDir;
    TRecordingServices FServices;
    // Alias of the message boxes the recording services have collected, so a test can compare them
    // directly.
    QStringList& FBoxes = FServices.Boxes;
};

void TCommandLineTest::initTestCase()
{
    QVERIFY(FDir.isValid());
}

void TCommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TCommandLine::TAction>("action");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("error");

    const auto run = TCommandLine::caRun;
    const auto help = TCommandLine::caHelp;
    const auto version = TCommandLine::caVersion;
    const auto wrong = TCommandLine::caUsageError;
    // No arguments at all means a plain run with no file and no error.
    QTest::newRow("nothing") << QStringList{} << run << QString() << QString();
    QTest::newRow("relative file") << QStringList{"a.bmp"} << run << Here("a.bmp") << QString();
    QTest::newRow("dot-dot cleaned as the dialog gives it")
        << QStringList{"sub/../a.bmp"} << run << Here("a.bmp") << QString();
    QTest::newRow("absolute, dots and doubled slashes")
        << QStringList{"/x/./y//z.bmp"} << run << QStringLiteral("/x/y/z.bmp") << QString();
    // After "--" every argument is a file name, even one that begins with a dash or spells an
    // option.
    QTest::newRow("dash file after --") << QStringList{"--", "-x.bmp"} << run << Here("-x.bmp") << QString();
    QTest::newRow("--help after -- is a file") << QStringList{"--", "--help"} << run << Here("--help") << QString();
    QTest::newRow("help") << QStringList{"--help"} << help << QString() << QString();
    QTest::newRow("short help after a file") << QStringList{"a.bmp", "-h"} << help << QString() << QString();
    // The scan goes past an unknown option: a later --help or --version still decides the action,
    // and the error is then empty.
    QTest::newRow("help wins over a wrong option")
        << QStringList{"--bogus", "--help"} << help << QString() << QString();
    QTest::newRow("version") << QStringList{"--version"} << version << QString() << QString();
    QTest::newRow("version wins over two files")
        << QStringList{"a", "b", "--version"} << version << QString() << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << wrong << QString()
                                    << QStringLiteral("unknown option '--bogus'");
    // The error names the option without its "=value" part.
    QTest::newRow("unknown option with a value")
        << QStringList{"a.bmp", "--x-size=8"} << wrong << QString() << QStringLiteral("unknown option '--x-size'");
    QTest::newRow("two files") << QStringList{"a.bmp", "b.bmp"} << wrong << QString()
                               << QStringLiteral("more than one file: 'a.bmp' and 'b.bmp'");
    // An empty argument is an error, not the same as giving no file.
    QTest::newRow("empty name") << QStringList{""} << wrong << QString() << QStringLiteral("an empty file name");
}

void TCommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(TCommandLine::TAction, action);
    QFETCH(QString, fileName);
    QFETCH(QString, error);
    const TCommandLine line = TCommandLine::Parse(arguments);
    QCOMPARE(line.Action(), action);
    QCOMPARE(line.FileName(), fileName);
    QCOMPARE(line.Error(), error);
}

void TCommandLineTest::openAtStart_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("width"); // of the picture afterwards; 0 for none
    QTest::addColumn<QString>("box");

    const QString sample = QStringLiteral(GLYPHCUT_TEST_DATA "/sample-sheet-8x16.bmp");
    // The missing file and the text file live in the temporary folder. The text file has a .bmp
    // name but holds plain text, so only its content can make it fail as a bitmap.
    const QString missing = FDir.filePath(QStringLiteral("missing.bmp"));
    const QString text = FDir.filePath(QStringLiteral("words.bmp"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture\n");
    file.close();
    // The sample sheet loads to a picture 128 pixels wide; the two failures leave width 0 and
    // raise exactly one box each.
    QTest::newRow("sample sheet") << sample << 128 << QString();
    QTest::newRow("missing file") << missing << 0 << QStringLiteral("Cannot open file %1.").arg(missing);
    QTest::newRow("not a bitmap") << text << 0 << QStringLiteral("Bitmap image is not valid.");
}

void TCommandLineTest::openAtStart()
{
    QFETCH(QString, fileName);
    QFETCH(int, width);
    QFETCH(QString, box);
    FServices.Clear();
    // The window gets the recording services, so any error box is collected in FBoxes and is not
    // shown.
    TfmMain window(FServices);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The name goes through Parse before OpenFile, as it does at start-up, so the cleaned absolute
    // path is what the window receives.
    const TCommandLine line = TCommandLine::Parse({fileName});
    window.OpenFile(line.FileName());
    QCOMPARE(FBoxes, box.isEmpty() ? QStringList{} : QStringList{box});
    QVERIFY(window.isVisible());
    // The window's file name is the one given even when the load fails.
    QCOMPARE(window.FileName(), fileName);
    QCOMPARE(window.Image()->Picture().Bitmap().Width(), width);
}

void TCommandLineTest::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display"); // the offscreen platform, or none at all
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // With no display in the environment, --help and --version still print their answers and exit
    // 0.
    QTest::newRow("help without a display")
        << QStringList{"--help"} << false << 0 << TCommandLine::HelpText() << QString();
    QTest::newRow("version without a display")
        << QStringList{"--version"} << false << 0 << QStringLiteral("glyphcut " GLYPHCUT_VERSION "\n") << QString();
    // "-platform offscreen" is taken by Qt, so only "--bogus" reaches glyphcut. A wrong line exits
    // with 2 and writes the error and a hint to stderr.
    QTest::newRow("Qt's option taken out") << QStringList{"-platform", "offscreen", "--bogus"} << true << 2 << QString()
                                           << QStringLiteral(
                                                  "glyphcut: unknown option '--bogus'\n"
                                                  "Try 'glyphcut --help' for more information.\n");
    QTest::newRow("two files") << QStringList{"a.bmp", "b.bmp"} << true << 2 << QString()
                               << QStringLiteral(
                                      "glyphcut: more than one file: 'a.bmp' and 'b.bmp'\n"
                                      "Try 'glyphcut --help' for more information.\n");
}

void TCommandLineTest::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess process;
    // Every way to reach a display is removed first; only rows marked display get the offscreen
    // platform back.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The runtime folder points at an existing private folder, because stderr is compared in full.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(GLYPHCUT_PROGRAM), arguments);
    // A child that hangs fails the test after 20 s rather than blocking it.
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Output is decoded as local 8-bit and compared exactly, trailing newline included.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), out);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err);
    QCOMPARE(process.exitCode(), exitCode);
}

QTEST_MAIN(TCommandLineTest)
#include "tst_commandline.moc"

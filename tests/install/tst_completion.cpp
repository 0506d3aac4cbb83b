// bash completion of the programs' options and arguments, as bash-completion
// runs it: the options come from each program's own --help.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Script = QStringLiteral(GLYPHCUT_SOURCE_DIR "/resources/completion/glyphcut.bash");
const QString BashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");

QString ProgramFile(const QString& name)
{
    for (const QString& entry : QStringLiteral(GLYPHCUT_PROGRAMS).split(u'|', Qt::SkipEmptyParts))
        if (entry.section(u'=', 0, 0) == name)
            return entry.section(u'=', 1);
    return {};
}

} // namespace

class TCompletionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void complete_data();
    void complete();

private:
    QTemporaryDir FDir;
};

void TCompletionTest::initTestCase()
{
    if (!QFile::exists(BashCompletion))
        QSKIP("bash-completion is not installed");
    QVERIFY(FDir.isValid());
    QVERIFY(QDir(FDir.path()).mkdir(QStringLiteral("sub")));
    for (const char* name : {"a.bmp", "B.BMP", "b.txt"}) {
        QFile file(FDir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TCompletionTest::complete_data()
{
    QTest::addColumn<QString>("program");
    // The words after the program's name as bash splits them ("=" apart);
    // the last one is the word being completed.
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected");
    // Exact: the offers are these; else they hold at least these.
    QTest::addColumn<bool>("exact");

    const QString convert = QStringLiteral("glyphcut-convert");
    const QStringList bitmaps = {"B.BMP", "a.bmp", "sub"};
    const QStringList everything = {"B.BMP", "a.bmp", "b.txt", "sub"};
    QTest::newRow("--x to --x-size=") << convert << QStringList{"--x"} << QStringList{"--x-size="} << true;
    QTest::newRow("--y to --y-size=") << convert << QStringList{"--y"} << QStringList{"--y-size="} << true;
    QTest::newRow("--o to --output=") << convert << QStringList{"--o"} << QStringList{"--output="} << true;
    QTest::newRow("--ver to --version") << convert << QStringList{"--ver"} << QStringList{"--version"} << true;
    QTest::newRow("every long option")
        << convert << QStringList{"--"}
        << QStringList{"--help", "--output=", "--version", "--x-size=", "--y-size="} << false;
    QTest::newRow("short options too") << convert << QStringList{"-"} << QStringList{"-h", "-o", "-x", "-y"} << false;
    QTest::newRow("output: any file") << convert << QStringList{"-o", ""} << everything << true;
    QTest::newRow("--output=: any file") << convert << QStringList{"--output", "=", ""} << everything << true;
    QTest::newRow("a size: nothing to offer") << convert << QStringList{"-x", ""} << QStringList{} << true;
    QTest::newRow("--y-size=: nothing to offer") << convert << QStringList{"--y-size", "=", ""} << QStringList{}
                                                 << true;
    QTest::newRow("input: bitmaps and folders") << convert << QStringList{""} << bitmaps << true;
    QTest::newRow("input after an output") << convert << QStringList{"-o", "out.gly", ""} << bitmaps << true;
    QTest::newRow("desktop program: --ve") << QStringLiteral("glyphcut") << QStringList{"--ve"}
                                           << QStringList{"--version"} << true;
    QTest::newRow("desktop program: options") << QStringLiteral("glyphcut") << QStringList{"-"}
                                              << QStringList{"--help", "--version", "-h"} << true;
    QTest::newRow("desktop program: bitmaps") << QStringLiteral("glyphcut") << QStringList{""} << bitmaps << true;
}

void TCompletionTest::complete()
{
    QFETCH(QString, program);
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    QFETCH(bool, exact);
    const QString file = ProgramFile(program);
    if (file.isEmpty())
        QSKIP("this program is not built");

    // COMP_WORDS and the rest as bash sets them for a completion at the end
    // of the line; the script then prints every offer on a line of its own.
    QStringList arguments = {QStringLiteral("-c"),
                             QStringLiteral("source \"$1\"; source \"$2\"; shift 2;"
                                            "COMP_WORDS=(\"$@\"); COMP_CWORD=$(( $# - 1 ));"
                                            "COMP_LINE=$GLYPHCUT_LINE; COMP_POINT=${#COMP_LINE};"
                                            "_glyphcut \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\";"
                                            "for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done"),
                             QStringLiteral("bash"), BashCompletion, Script, file};
    arguments += words;
    // The line as typed: "=" stands in COMP_WORDS on its own but in the line
    // without blanks around it.
    QString line = file;
    for (qsizetype i = 0; i < words.size(); ++i)
        line += (words[i] == u"=" || (i > 0 && words[i - 1] == u"=") ? QString() : QStringLiteral(" ")) + words[i];
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GLYPHCUT_LINE"), line);
    bash.setProcessEnvironment(environment);
    bash.setWorkingDirectory(FDir.path());
    bash.start(QStringLiteral("bash"), arguments);
    QVERIFY(bash.waitForFinished(30000));
    QCOMPARE(bash.exitStatus(), QProcess::NormalExit);
    const QString error = QString::fromUtf8(bash.readAllStandardError());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList offers = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    offers.sort();
    expected.sort();
    if (exact) {
        QCOMPARE(offers, expected);
    } else {
        for (const QString& word : expected)
            QVERIFY2(offers.contains(word), qPrintable(offers.join(u' ')));
    }
}

QTEST_MAIN(TCompletionTest)
#include "tst_completion.moc"

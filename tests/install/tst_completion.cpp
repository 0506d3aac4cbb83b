// Shell completion of the programs' options and arguments, as bash-completion
// and zsh's completion system run it: the options come from each program's
// own --help.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The bash completion script under test, sourced in each bash case after bash-completion's own
// library.
const QString Script = QStringLiteral(GLYPHCUT_SOURCE_DIR "/resources/completion/glyphcut.bash");
// initTestCase skips when this library is missing, and a skip there skips every case, the zsh ones
// included.
const QString BashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");
// Put at the front of fpath in the zsh script, so compinit finds the completion function kept in
// this folder.
const QString ZshFolder = QStringLiteral(GLYPHCUT_SOURCE_DIR "/resources/completion");

// Types LINE and a tab into an interactive zsh on a pseudo-terminal, then a
// key whose widget writes the edited line to OUT.
const char* const ZshTyping = R"(
zmodload zsh/zpty
folder=$1 out=$2 programs=$3 line=$4
zpty shell "PATH=${(q)programs}:\$PATH TERM=dumb zsh -f -i"
zpty -w shell "fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'show() { print -r -- "[$BUFFER]" >'${(q)out}'; }; zle -N show; bindkey "^X" show'
zpty -w -n shell "$line"$'\t\x18'
for i in {1..200}; do [[ -s $out ]] && break; sleep 0.05; done
zpty -d shell
cat $out
)";

// GLYPHCUT_PROGRAMS holds "|"-separated name=file entries, and the file of the first entry with
// this name is returned. For example, "a=x|b=y" and "b" give "y". section(u'=', 1) keeps
// everything after the first "=", so a file name holding "=" survives. An empty result means the
// program is not listed, and the cases turn that into a skip.
QString ProgramFile(const QString& name)
{
    for (const QString& entry : QStringLiteral(GLYPHCUT_PROGRAMS).split(u'|', Qt::SkipEmptyParts))
        if (entry.section(u'=', 0, 0) == name)
            return entry.section(u'=', 1);
    return {};
}

} // namespace

// Bash cases call the completion function by hand in a non-interactive bash, with COMP_* set as
// bash would set them. Zsh cases type into a real interactive zsh. Both run in FDir, so the file
// names offered are the fixture's.
class TCompletionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void complete_data();
    void complete();
    void zsh_data();
    void zsh();

private:
    // Fixture folder shared by every case; initTestCase fills it once.
    QTemporaryDir FDir;
    // Holds the file that the zsh widget writes the edited line to.
    QTemporaryDir FOut;
};

// The files are created empty, since only their names matter. "B.BMP" checks that the bitmap
// filter ignores case, and the .txt files must be left out of the input offers.
void TCompletionTest::initTestCase()
{
    if (!QFile::exists(BashCompletion))
        QSKIP("bash-completion is not installed");
    QVERIFY(FDir.isValid());
    QVERIFY(QDir(FDir.path()).mkdir(QStringLiteral("sub")));
    for (const char* name : {"a.bmp", "B.BMP", "b.txt", "c.bmp", "c.txt"}) {
        QFile file(FDir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Rows marked exact must produce exactly these offers; the others only need to include them.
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
    // Sorted as QStringList::sort orders them (upper case first), because complete() sorts the
    // offers before comparing.
    const QStringList bitmaps = {"B.BMP", "a.bmp", "c.bmp", "sub"};
    const QStringList everything = {"B.BMP", "a.bmp", "b.txt", "c.bmp", "c.txt", "sub"};
    QTest::newRow("--x to --x-size=") << convert << QStringList{"--x"} << QStringList{"--x-size="} << true;
    QTest::newRow("--y to --y-size=") << convert << QStringList{"--y"} << QStringList{"--y-size="} << true;
    QTest::newRow("--o to --output=") << convert << QStringList{"--o"} << QStringList{"--output="} << true;
    QTest::newRow("--ver to --version") << convert << QStringList{"--ver"} << QStringList{"--version"} << true;
    // Not exact, so the script may offer other long options too.
    QTest::newRow("every long option") << convert << QStringList{"--"}
                                       << QStringList{"--help", "--output=", "--version", "--x-size=", "--y-size="}
                                       << false;
    QTest::newRow("short options too") << convert << QStringList{"-"} << QStringList{"-h", "-o", "-x", "-y"} << false;
    // An output may be any file, so everything in FDir is offered, and an empty last word
    // restricts nothing.
    QTest::newRow("output: any file") << convert << QStringList{"-o", ""} << everything << true;
    // bash splits "--output=" into three words, with "=" standing alone, and the empty value comes
    // last.
    QTest::newRow("--output=: any file") << convert << QStringList{"--output", "=", ""} << everything << true;
    // A size takes a number, so no file name may be offered.
    QTest::newRow("a size: nothing to offer") << convert << QStringList{"-x", ""} << QStringList{} << true;
    QTest::newRow("--y-size=: nothing to offer")
        << convert << QStringList{"--y-size", "=", ""} << QStringList{} << true;
    QTest::newRow("input: bitmaps and folders") << convert << QStringList{""} << bitmaps << true;
    // Once an option has its argument, the next word is an input again.
    QTest::newRow("input after an output") << convert << QStringList{"-o", "out.gly", ""} << bitmaps << true;
    QTest::newRow("desktop program: --ve")
        << QStringLiteral("glyphcut") << QStringList{"--ve"} << QStringList{"--version"} << true;
    QTest::newRow("desktop program: options")
        << QStringLiteral("glyphcut") << QStringList{"-"} << QStringList{"--help", "--version", "-h"} << true;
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
    // Inside bash, "bash" is $0, and shift 2 drops the two sourced files, so "$@" starts with the
    // program file. Example: words {"-o", ""} give COMP_WORDS=(file -o ""), COMP_CWORD=2, current
    // "" and previous "-o".
    arguments += words;
    // The line as typed: "=" stands in COMP_WORDS on its own but in the line
    // without blanks around it.
    QString line = file;
    // Example: {"--output", "=", ""} gives "file --output=". "--output" gets a blank before it,
    // while "=" and the word after it do not. COMP_POINT is then the end of that line.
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
    // Any stderr output fails the row, so errors from the script cannot pass unnoticed.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList offers = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Sorting makes the order of the offers irrelevant; an exact compare still counts duplicates.
    offers.sort();
    expected.sort();
    if (exact) {
        QCOMPARE(offers, expected);
    } else {
        for (const QString& word : expected)
            QVERIFY2(offers.contains(word), qPrintable(offers.join(u' ')));
    }
}

// A completed value ending in a blank means zsh closed the word; one ending in "=" is left open
// for the value.
void TCompletionTest::zsh_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");

    const QString convert = QStringLiteral("glyphcut-convert");
    QTest::newRow("--x to --x-size=") << convert << QStringLiteral("--x") << QStringLiteral("--x-size=");
    QTest::newRow("--o to --output=") << convert << QStringLiteral("--o") << QStringLiteral("--output=");
    QTest::newRow("--ver to --version") << convert << QStringLiteral("--ver") << QStringLiteral("--version ");
    QTest::newRow("output: any file") << convert << QStringLiteral("-o b.") << QStringLiteral("-o b.txt ");
    QTest::newRow("--output=: any file") << convert << QStringLiteral("--output=b.")
                                         << QStringLiteral("--output=b.txt ");
    // "c" matches c.bmp and c.txt, but only the bitmap is an input, so the completion is unique.
    QTest::newRow("input: the bitmap of two") << convert << QStringLiteral("c") << QStringLiteral("c.bmp ");
    QTest::newRow("desktop program: --ve")
        << QStringLiteral("glyphcut") << QStringLiteral("--ve") << QStringLiteral("--version ");
    QTest::newRow("desktop program: the bitmap of two")
        << QStringLiteral("glyphcut") << QStringLiteral("c") << QStringLiteral("c.bmp ");
}

void TCompletionTest::zsh()
{
    QFETCH(QString, program);
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    if (QStandardPaths::findExecutable(QStringLiteral("zsh")).isEmpty())
        QSKIP("zsh is not installed");
    const QString file = ProgramFile(program);
    if (file.isEmpty())
        QSKIP("this program is not built");
    QVERIFY(FOut.isValid());
    const QString out = FOut.filePath(QStringLiteral("line"));
    // The script waits until this file is non-empty, so a line left by an earlier row must not be
    // there.
    QFile::remove(out);

    QProcess zsh;
    zsh.setWorkingDirectory(FDir.path());
    // "zsh" becomes $0, and the rest fill folder, out, programs and line in that order. The
    // program's folder goes on PATH so the completion can run it.
    zsh.start(QStringLiteral("zsh"),
        {QStringLiteral("-f"), QStringLiteral("-c"), QString::fromUtf8(ZshTyping), QStringLiteral("zsh"), ZshFolder,
            out, QFileInfo(file).path(), program + u' ' + typed});
    QVERIFY(zsh.waitForFinished(30000));
    // The script prints the file written by show(), which is the buffer in brackets. If no line
    // arrives within 200 tries of 0.05 s, the output is empty and the compare fails.
    QCOMPARE(QString::fromUtf8(zsh.readAllStandardOutput()), QStringLiteral("[%1 %2]\n").arg(program, completed));
}

QTEST_MAIN(TCompletionTest)
#include "tst_completion.moc"

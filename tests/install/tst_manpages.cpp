// The manual pages: each one renders without a single warning, and each
// program's page names every option that its --help lists.
#include "ProgramRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

TRun Run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    TestSupport::TRunOptions options;
    options.Input = input;
    options.Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    options.Environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    options.TimeoutMs = 30000;
    const TestSupport::TProgramResult result = TestSupport::RunProgram(program, arguments, options);
    return {result.ExitCode, QString::fromUtf8(result.Output), QString::fromUtf8(result.Errors)};
}

// NAME -> program file, for every program that has a page in section 1.
QList<QPair<QString, QString>> Programs()
{
    QList<QPair<QString, QString>> programs;
    for (const QString& entry : QStringLiteral(GLYPHCUT_PROGRAMS).split(u'|', Qt::SkipEmptyParts))
        programs.append({entry.section(u'=', 0, 0), entry.section(u'=', 1)});
    return programs;
}

// The options in the option column of a --help text: "  -o, --output=FILE  ..."
// gives -o and --output. The column ends at two blanks.
QStringList HelpOptions(const QString& help)
{
    static const QRegularExpression optionLine(QStringLiteral("^\\s+(-\\S.*)$"));
    QStringList options;
    for (const QString& line : help.split(u'\n')) {
        const QRegularExpressionMatch match = optionLine.match(line);
        if (!match.hasMatch())
            continue;
        const QString column = match.captured(1).section(QStringLiteral("  "), 0, 0);
        for (QString item : column.split(u',')) {
            item = item.trimmed().section(u'=', 0, 0).section(u' ', 0, 0).section(u'[', 0, 0);
            if (item.startsWith(u'-') && item.size() > 1)
                options.append(item);
        }
    }
    return options;
}

// The text of one section of a rendered page, its heading excluded.
QString Section(const QString& page, const QString& heading)
{
    QString text;
    bool inside = false;
    for (const QString& line : page.split(u'\n')) {
        if (!line.isEmpty() && !line.at(0).isSpace()) {
            inside = line.trimmed() == heading;
            continue;
        }
        if (inside)
            text += line + u'\n';
    }
    return text;
}

} // namespace

class TManPagesTest : public QObject {
    Q_OBJECT

private slots:
    void built_data();
    void built();
    void render_data();
    void render();
    void options_data();
    void options();
};

void TManPagesTest::built_data()
{
    QTest::addColumn<QString>("source");
    const QDir sources(QStringLiteral(GLYPHCUT_SOURCE_DIR "/docs/man"));
    const QStringList names = sources.entryList({QStringLiteral("*.scd")}, QDir::Files);
    QVERIFY(names.contains(QStringLiteral("glyphcut.1.scd")));
    QVERIFY(names.contains(QStringLiteral("glyphcut-convert.1.scd")));
    QVERIFY(names.contains(QStringLiteral("glyphcut.gly.5.scd")));
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// Every source became a compressed page that holds the roff the tests read,
// with a title line that names the page and its section.
void TManPagesTest::built()
{
    QFETCH(QString, source);
    const QString page = source.chopped(4);
    const QString roff = QStringLiteral(GLYPHCUT_MAN_DIR "/") + page;
    QFile file(roff);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(roff));
    const QByteArray text = file.readAll();
    const TRun unpacked = Run(QStringLiteral("gzip"), {QStringLiteral("-dc"), roff + QStringLiteral(".gz")});
    QCOMPARE(unpacked.ExitCode, 0);
    QCOMPARE(unpacked.Out.toUtf8(), text);
    const QString name = page.section(u'.', 0, -2);
    const QString section = page.section(u'.', -1);
    QVERIFY2(
        text.contains(QStringLiteral(".TH \"%1\" \"%2\"").arg(name, section).toUtf8()), text.left(300).constData());
}

void TManPagesTest::render_data()
{
    QTest::addColumn<QString>("roff");
    const QDir pages(QStringLiteral(GLYPHCUT_MAN_DIR));
    const QStringList names = pages.entryList({QStringLiteral("*.[1-9]")}, QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << pages.filePath(name);
}

// groff with every warning on, and man as a reader runs it on the installed
// compressed file: neither may say a word.
void TManPagesTest::render()
{
    QFETCH(QString, roff);
    const TRun groff = Run(QStringLiteral("groff"),
        {QStringLiteral("-ww"), QStringLiteral("-t"), QStringLiteral("-man"), QStringLiteral("-z"), roff});
    QCOMPARE(groff.Err, QString());
    QCOMPARE(groff.ExitCode, 0);
    const TRun man = Run(
        QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), roff + QStringLiteral(".gz")});
    QCOMPARE(man.Err, QString());
    QCOMPARE(man.ExitCode, 0);
    QVERIFY(man.Out.contains(QStringLiteral("NAME")));
}

void TManPagesTest::options_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("program");
    const auto programs = Programs();
    QVERIFY(!programs.isEmpty());
    for (const auto& [name, program] : programs)
        QTest::newRow(qPrintable(name)) << name << program;
}

// The options are read from the program's own --help, so an option added
// later is checked here without a change to this test.
void TManPagesTest::options()
{
    QFETCH(QString, name);
    QFETCH(QString, program);
    const TRun help = Run(program, {QStringLiteral("--help")});
    QCOMPARE(help.ExitCode, 0);
    const QStringList options = HelpOptions(help.Out);
    QVERIFY2(options.contains(QStringLiteral("--help")), qPrintable(help.Out));

    const TRun page = Run(QStringLiteral("groff"),
        {QStringLiteral("-t"), QStringLiteral("-man"), QStringLiteral("-Tascii"), QStringLiteral("-P-cbou"),
            QStringLiteral(GLYPHCUT_MAN_DIR "/") + name + QStringLiteral(".1")});
    QCOMPARE(page.ExitCode, 0);
    const QString section = Section(page.Out, QStringLiteral("OPTIONS"));
    QVERIFY2(!section.isEmpty(), qPrintable(page.Out));
    for (const QString& option : options) {
        const QRegularExpression word(
            QStringLiteral("(^|[^-\\w])%1([^-\\w]|$)").arg(QRegularExpression::escape(option)),
            QRegularExpression::MultilineOption);
        QVERIFY2(word.match(section).hasMatch(),
            qPrintable(QStringLiteral("%1 is not in the OPTIONS of %2(1)").arg(option, name)));
    }
}

QTEST_MAIN(TManPagesTest)
#include "tst_manpages.moc"

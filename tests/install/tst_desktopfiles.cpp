// The desktop's files: the menu entry and the software centre's metadata as
// their validators read them, and the .gly file type as shared-mime-info
// and GIO see it once installed.
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Ends in "/", so the file names below are appended directly.
const QString Resources = QStringLiteral(GLYPHCUT_SOURCE_DIR "/resources/");
// chopped(8) drops ".desktop" to give the metadata's id.
const QString DesktopEntry = QStringLiteral("org.glyphcut.glyphcut.desktop");
const QString Metainfo = QStringLiteral("org.glyphcut.glyphcut.metainfo.xml");
// Shared by agree, which checks every file names it, and fileType, which expects GIO to report it.
const QString MimeType = QStringLiteral("text/x-glyphcut-font-data");

struct TRun {
    int ExitCode = -1;
    QString Out;
};

// Errors are merged into Out, so the validators' remarks are seen whichever stream they use.
TRun Run(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    TestSupport::TRunOptions options;
    options.Environment = environment;
    options.ErrorsIntoOutput = true;
    options.TimeoutMs = 60000;
    const TestSupport::TProgramResult result = TestSupport::RunProgram(program, arguments, options);
    return {result.ExitCode, QString::fromUtf8(result.Output)};
}

// The texts of every element with this name, in document order.
QStringList Elements(const QString& fileName, const QString& element, const QString& attribute = {})
{
    QFile file(fileName);
    // An unreadable file gives an empty list, which the compares in agree then reject.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList found;
    while (!xml.atEnd()) {
        // IncludeChildElements keeps the text of nested markup. With an attribute name, that
        // attribute's value is taken instead, and a missing attribute gives an empty string.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            found.append(attribute.isEmpty() ? xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                             : xml.attributes().value(attribute).toString());
    }
    return found;
}

// Returns the rest of the first line starting with "key=", or empty if the key or file is missing.
// For example, "Exec=glyphcut %f" and "Exec" give "glyphcut %f". "TryExec=" does not match "Exec",
// because the prefix must start the line; groups are not told apart.
QString DesktopKey(const QString& key)
{
    QFile file(Resources + DesktopEntry);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return {};
}

} // namespace

class TDesktopFilesTest : public QObject {
    Q_OBJECT

private slots:
    void validate_data();
    void validate();
    void agree();
    void fileType_data();
    void fileType();

private:
    // The MIME database is built by the first fileType row and reused by later rows.
    QTemporaryDir FData;
};

void TDesktopFilesTest::validate_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList{Resources + DesktopEntry};
    QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                              << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                     QStringLiteral("--pedantic"), Resources + Metainfo};
}

// Accepted without a remark: not even a hint or a pedantic note.
void TDesktopFilesTest::validate()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const TRun run = Run(program, arguments);
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Out));
    static const QRegularExpression remark(
        QStringLiteral("(^[EWIP]: |: (error|warning|hint):)"), QRegularExpression::MultilineOption);
    QVERIFY2(!remark.match(run.Out).hasMatch(), qPrintable(run.Out));
}

// What one file names, the others hold: the entry the metadata launches,
// the file type it provides, this version among its releases, and the
// screenshot it shows.
void TDesktopFilesTest::agree()
{
    const QString metainfo = Resources + Metainfo;
    const QStringList ids = Elements(metainfo, QStringLiteral("id"));
    QCOMPARE(ids, QStringList{DesktopEntry.chopped(8)});
    QCOMPARE(Elements(metainfo, QStringLiteral("launchable")), QStringList{DesktopEntry});
    QCOMPARE(Elements(metainfo, QStringLiteral("mediatype")), QStringList{MimeType});
    QCOMPARE(
        Elements(Resources + QStringLiteral("glyphcut-mime.xml"), QStringLiteral("mime-type"), QStringLiteral("type")),
        QStringList{MimeType});
    // Releases come in document order, so the first must be this build's version.
    const QStringList releases = Elements(metainfo, QStringLiteral("release"), QStringLiteral("version"));
    QVERIFY(!releases.isEmpty());
    QCOMPARE(releases.first(), QStringLiteral(GLYPHCUT_VERSION));
    // Each screenshot address must start with the site prefix. What follows the prefix must be a
    // path that exists in the source tree.
    for (const QString& image : Elements(metainfo, QStringLiteral("image"))) {
        QVERIFY2(image.startsWith(QStringLiteral("https://glyphcut.org/")), qPrintable(image));
        const QString inRepository = image.mid(QStringLiteral("https://glyphcut.org/").size());
        QVERIFY2(QFile::exists(QStringLiteral(GLYPHCUT_SOURCE_DIR "/") + inRepository), qPrintable(inRepository));
    }

    QCOMPARE(DesktopKey(QStringLiteral("Exec")), QStringLiteral("glyphcut %f"));
    // Splitting on ";" leaves an empty item after a trailing ";", which does not matter to
    // contains().
    QVERIFY(DesktopKey(QStringLiteral("MimeType")).split(u';').contains(QStringLiteral("image/bmp")));
    QCOMPARE(DesktopKey(QStringLiteral("Icon")), QStringLiteral("glyphcut"));
}

void TDesktopFilesTest::fileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");

    // Text in the format, with CRLF line ends, whose first comment line is what content sniffing
    // matches. "x" + header moves it off the start of the file.
    const QByteArray header
        = "# Created using Glyphsmith 1.00 by T. Helm\r\n"
          "# See https://glyphcut.org for more info\r\n"
          "# Converted from /home/me/a.bmp\r\n1\r\n2\r\n01\r\n11\r\n\r\n";
    const QByteArray other = "Some notes\r\nof no known kind\r\n";
    QTest::newRow("by name and content") << QStringLiteral("font.gly") << header << MimeType;
    QTest::newRow("by name, upper case") << QStringLiteral("FONT.GLY") << header << MimeType;
    // The extension alone is enough, even when the content does not look like the format.
    QTest::newRow("by name alone") << QStringLiteral("other.gly") << other << MimeType;
    // Without an extension, only the content can identify the type.
    QTest::newRow("by the first line, no extension") << QStringLiteral("font") << header << MimeType;
    QTest::newRow("neither") << QStringLiteral("notes") << other << QStringLiteral("text/plain");
    QTest::newRow("the magic only at the start")
        << QStringLiteral("quoted") << QByteArray("x" + header) << QStringLiteral("text/plain");
}

// The definition installed into a data folder of its own, its database
// built by update-mime-database, and a file's type asked of GIO.
void TDesktopFilesTest::fileType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);

    const QString mime = FData.filePath(QStringLiteral("share/mime"));
    // The existence of mime.cache decides whether the database still has to be built.
    if (!QFile::exists(mime + QStringLiteral("/mime.cache"))) {
        QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
        QVERIFY(QFile::copy(
            Resources + QStringLiteral("glyphcut-mime.xml"), mime + QStringLiteral("/packages/glyphcut.xml")));
        // Compiles the packages folder into the cache files that GIO reads.
        const TRun update = Run(QStringLiteral("update-mime-database"), {mime});
        QVERIFY2(update.ExitCode == 0, qPrintable(update.Out));
    }
    QVERIFY(QDir().mkpath(FData.filePath(QStringLiteral("files"))));
    const QString fileName = FData.filePath(QStringLiteral("files/") + name);
    QFile file(fileName);
    // Truncate lets a row overwrite a name an earlier row wrote.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), FData.filePath(QStringLiteral("share")));
    // Only the system definitions plus this private one are visible, so a copy of the definition
    // installed elsewhere cannot decide the answer.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
    const TRun info = Run(QStringLiteral("gio"),
        {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), fileName},
        environment);
    QVERIFY2(info.ExitCode == 0, qPrintable(info.Out));
    // Matching the trailing newline keeps "text/plain" from matching a longer type name.
    QVERIFY2(info.Out.contains(QStringLiteral("standard::content-type: ") + type + u'\n'), qPrintable(info.Out));
}

QTEST_MAIN(TDesktopFilesTest)
#include "tst_desktopfiles.moc"

// The full path both programs write into header line 3.
#include "FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TFileNamesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void expandFileName_data();
    void expandFileName();
    void sameAsDialogPath_data();
    void sameAsDialogPath();
    void bytesKept();

private:
    // The temporary folder is the current directory while the tests run; FStart holds the
    // directory to go back to.
    QTemporaryDir FDir;
    QString FStart;
};

void TFileNamesTest::initTestCase()
{
    QVERIFY(FDir.isValid());
    FStart = QDir::currentPath();
    // Relative names in the data rows expand against the temporary folder from here on.
    QVERIFY(QDir::setCurrent(FDir.path()));
}

void TFileNamesTest::cleanupTestCase()
{
    // Puts back the current directory that was in place before the tests.
    QDir::setCurrent(FStart);
}

void TFileNamesTest::expandFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute, clean") << "/a/b.bmp"
                                     << "/a/b.bmp";
    QTest::newRow("relative") << "b.bmp"
                              << "@cwd/b.bmp";
    QTest::newRow("dot steps") << "./a/./b.bmp"
                               << "@cwd/a/b.bmp";
    QTest::newRow("dot-dot takes the step before") << "/a/b/../c.bmp"
                                                   << "/a/c.bmp";
    QTest::newRow("dot-dot out of the current folder") << "../c.bmp"
                                                       << "@up/c.bmp";
    QTest::newRow("dot-dot at the root stays there") << "/../../c.bmp"
                                                     << "/c.bmp";
    QTest::newRow("doubled separators") << "//a///b.bmp"
                                        << "/a/b.bmp";
    QTest::newRow("three dots are a name") << "/a/.../b"
                                           << "/a/.../b";
    QTest::newRow("a name ending in a dot") << "/a/keep."
                                            << "/a/keep.";
    QTest::newRow("trailing separator kept") << "/a/b/"
                                             << "/a/b/";
    QTest::newRow("the root") << "/"
                              << "/";
    QTest::newRow("up to the root") << "/a/.."
                                    << "/";
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void TFileNamesTest::expandFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString cwd = FDir.path();
    // @cwd becomes the temporary folder and @up becomes its parent: with a current folder of
    // /tmp/x, "../c.bmp" is expected as /tmp/c.bmp.
    expected.replace("@cwd", cwd);
    expected.replace("@up", QFileInfo(cwd).absolutePath());
    // ExpandFileName works on std::string, so the QString is converted on the way in and on the
    // way out.
    QCOMPARE(QString::fromStdString(ExpandFileName(name.toStdString())), expected);
}

void TFileNamesTest::sameAsDialogPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("relative") << "sheet.bmp";
    QTest::newRow("dot steps and dot-dot") << "./sub/./../sheet.bmp";
    QTest::newRow("deep dot-dot") << "a/b/c/../../d/../sheet.bmp";
    QTest::newRow("doubled separators") << "sub//..//sheet.bmp";
    QTest::newRow("absolute with dot-dot") << "/usr/share/../lib/x.bmp";
}

// What the dialog's path was before both programs shared the function: the
// paths users give stay the same.
void TFileNamesTest::sameAsDialogPath()
{
    QFETCH(QString, name);
    // QFileInfo::absoluteFilePath resolves the name against the current directory, with "." and
    // ".." steps and doubled separators cleaned, so every row must come out of both the same.
    QCOMPARE(QString::fromStdString(ExpandFileName(name.toStdString())), QFileInfo(name).absoluteFilePath());
}

// A name that is not UTF-8 keeps its bytes.
void TFileNamesTest::bytesKept()
{
    // The ".." drops the step "\xff\xfe", which is not valid UTF-8; the comparison is on
    // std::string so the bytes are checked unconverted.
    const std::string name = "/a/\xff\xfe/../\xe9t\xe9.bmp";
    QCOMPARE(ExpandFileName(name), std::string("/a/\xe9t\xe9.bmp"));
}

// The test main creates a core application without a GUI.
QTEST_GUILESS_MAIN(TFileNamesTest)
#include "tst_FileNames.moc"

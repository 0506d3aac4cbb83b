// The one file writer: which targets are replaced, written in place or
// written directly, which are refused, and that no temporary file stays.
#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "SysUtils.h"
#include "TAtomicFile.h"
#include "TFileUserNobody.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyId = TFileUserNobody::NobodyId;
const QByteArray Earlier = "earlier content\n";
// CRLF ends, so a write that altered line ends would show in the compares.
const QByteArray Bytes = "new bytes\r\n";

// encodeName gives the file name in the file system's encoding for the POSIX calls.
std::string Native(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

using TestSupport::ReadAll;
using TestSupport::WriteAll;

// lstat does not follow a link. On failure the struct stays zeroed, so S_ISREG is false and the
// inode is 0.
struct stat StatOf(const QString& name)
{
    struct stat info { };
    ::lstat(Native(name).c_str(), &info);
    return info;
}

// The file of the "shared memory" case, outside the case's folder.
QString SharedMemoryFile()
{
    // The process id in the name keeps runs on one machine from sharing the file.
    return QStringLiteral("/dev/shm/glyphcut-test-%1.gly").arg(::getpid());
}

// Hidden names in a folder: a temporary file that stayed behind.
QStringList Hidden(const QString& folder)
{
    // Temporary files are recognised only by a leading ".", and cleanup relies on that.
    QStringList names;
    for (const QString& name :
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (name.startsWith(u'.'))
            names << name;
    return names;
}

} // namespace

Q_DECLARE_METATYPE(TAtomicFile::TWriteMode)

class TAtomicFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rule_data();
    void rule();
    void refused_data();
    void refused();
    void uncommittedKeepsEarlier_data();
    void uncommittedKeepsEarlier();
    void pipeWrittenDirectly();
    void fullDevice();

private:
    // Each case gets a fresh folder in init, and cleanup deletes it only after its checks.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TAtomicFileTest::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // "nobody" has to reach the folder in the cases that use it.
    QVERIFY(::chmod(Native(FDir->path()).c_str(), 0755) == 0);
}

void TAtomicFileTest::cleanup()
{
    // A case that failed half-way may leave its file in /dev/shm.
    QFile::remove(SharedMemoryFile());
    if (!FDir)
        return;
    const QString path = FDir->path();
    ::chmod(Native(path + "/locked").c_str(), 0755);
    // Runs after every case, refused included, so any leftover temporary file fails the case.
    QCOMPARE(Hidden(path), QStringList());
    if (QFileInfo::exists(path + "/locked"))
        QCOMPARE(Hidden(path + "/locked"), QStringList());
    FDir.reset();
}

// sameInode is true where the write keeps the file, in place or direct; a replacement gets a new
// inode.
void TAtomicFileTest::rule_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<TAtomicFile::TWriteMode>("mode");
    QTest::addColumn<bool>("sameInode");

    QTest::newRow("a new file") << "new" << TAtomicFile::wmReplace << false;
    QTest::newRow("a plain file of the user") << "plain" << TAtomicFile::wmReplace << false;
    QTest::newRow("a file with a second link") << "hard link" << TAtomicFile::wmInPlace << true;
    QTest::newRow("a file of another user") << "other owner" << TAtomicFile::wmInPlace << true;
    QTest::newRow("a writable file in a locked folder") << "locked folder" << TAtomicFile::wmInPlace << true;
    QTest::newRow("a symbolic link") << "link" << TAtomicFile::wmReplace << false;
    QTest::newRow("a dangling symbolic link") << "dangling" << TAtomicFile::wmReplace << false;
    QTest::newRow("a link to a link in another folder") << "link chain" << TAtomicFile::wmReplace << false;
    // 251 letters plus ".gly" make a name of 255 bytes.
    QTest::newRow("a new name of 255 bytes") << "new 255" << TAtomicFile::wmReplace << false;
    QTest::newRow("a file named with 255 bytes") << "plain 255" << TAtomicFile::wmReplace << false;
    // Written in place of a name of 248 or 247 bytes, so the replacement's temporary name can be
    // longer than the target's.
    QTest::newRow("a file named with 248 bytes") << "plain 248" << TAtomicFile::wmReplace << false;
    QTest::newRow("a file named with 247 bytes") << "plain 247" << TAtomicFile::wmReplace << false;
    QTest::newRow("/dev/null") << "null device" << TAtomicFile::wmDirect << true;
    QTest::newRow("a plain file in /dev/shm") << "shared memory" << TAtomicFile::wmReplace << false;
}

void TAtomicFileTest::rule()
{
    QFETCH(QString, setup);
    QFETCH(TAtomicFile::TWriteMode, mode);
    QFETCH(bool, sameInode);

    const QString dir = FDir->path();
    QString name = dir + "/font.gly";
    // The file whose bytes change, when it is not the named one.
    QString written = name;
    bool asNobody = false;
    // Set before the write and expected unchanged after it, even when the file is replaced.
    mode_t permissions = 0640;
    if (setup == "new" || setup == "new 255") {
        if (setup == "new 255")
            name = written = dir + "/" + QString(251, u'n') + ".gly";
    } else if (setup == "null device") {
        name = written = "/dev/null";
    } else if (setup == "shared memory") {
        if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            QSKIP("no /dev/shm to write here");
        name = written = SharedMemoryFile();
        QVERIFY(WriteAll(name, Earlier + Earlier));
        QVERIFY(::chmod(Native(name).c_str(), permissions) == 0);
    } else {
        if (setup.startsWith("plain "))
            name = written = dir + "/" + QString(setup.mid(6).toInt() - 4, u'p') + ".gly";
        if (setup == "locked folder") {
            QVERIFY(QDir(dir).mkdir("locked"));
            name = written = dir + "/locked/font.gly";
        }
        if (setup == "link chain") {
            QVERIFY(QDir(dir).mkdir("other"));
            written = dir + "/other/real.gly";
        } else if (setup == "link" || setup == "dangling") {
            written = dir + "/real.gly";
        }
        // A dangling link has no target before the write, so the chmod on it may fail.
        if (setup != "dangling")
            QVERIFY(WriteAll(written, Earlier));
        QVERIFY(::chmod(Native(written).c_str(), permissions) == 0 || setup == "dangling");
        // The link targets are relative to each link's folder. font.gly leads to other/first.gly,
        // which leads to other/real.gly.
        if (setup == "link" || setup == "dangling")
            QVERIFY(QFile::link("real.gly", name));
        if (setup == "link chain") {
            QVERIFY(QFile::link("real.gly", dir + "/other/first.gly"));
            QVERIFY(QFile::link("other/first.gly", name));
        }
        if (setup == "hard link")
            QCOMPARE(::link(Native(name).c_str(), Native(dir + "/second.gly").c_str()), 0);
        if (setup == "other owner") {
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another user");
            QCOMPARE(::chown(Native(name).c_str(), NobodyId, NobodyId), 0);
        }
        if (setup == "locked folder") {
            // Root ignores folder permissions, so as root the file goes to nobody and the write
            // runs as nobody. Otherwise the folder is made 0555: no new name can be created in it,
            // but the file itself stays writable.
            if (::geteuid() == 0) {
                QCOMPARE(::chown(Native(name).c_str(), NobodyId, NobodyId), 0);
                asNobody = true;
            } else {
                QCOMPARE(::chmod(Native(dir + "/locked").c_str(), 0555), 0);
            }
        }
    }
    // Taken before the write, for the inode, mode and owner compares below.
    const struct stat before = StatOf(written);

    {
        TFileUserNobody nobody(asNobody);
        TAtomicFile file(Native(name));
        QCOMPARE(file.Mode(), mode);
        QCOMPARE(QString::fromStdString(file.FileName()), name);
        file.Write(Bytes.constData(), std::size_t(Bytes.size()));
        file.Commit();
    }

    // /dev/null stays a character device, and there is nothing to read back.
    if (setup == "null device") {
        QVERIFY(S_ISCHR(StatOf(name).st_mode));
        return;
    }
    QCOMPARE(ReadAll(name), Bytes);
    QCOMPARE(ReadAll(written), Bytes);
    const struct stat after = StatOf(written);
    QVERIFY(S_ISREG(after.st_mode));
    // A new file or a dangling link has no earlier file, so before holds nothing to compare.
    if (setup != "new" && setup != "new 255" && setup != "dangling") {
        QCOMPARE(after.st_ino == before.st_ino, sameInode);
        QCOMPARE(int(after.st_mode & 07777), int(permissions));
        QCOMPARE(after.st_uid, before.st_uid);
    }
    // The named link is still a link; only its target's bytes changed.
    if (name != written)
        QVERIFY(QFileInfo(name).isSymLink());
    // Both hard links see the new bytes only because the file was written in place.
    if (setup == "hard link")
        QCOMPARE(ReadAll(dir + "/second.gly"), Bytes);
    if (setup == "shared memory") {
        // Temporary names begin with "." and contain the target's name, so the filter finds a
        // leftover from this case.
        QCOMPARE(Hidden("/dev/shm").filter("glyphcut-test"), QStringList());
        QVERIFY(QFile::remove(name));
    }
}

void TAtomicFileTest::refused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("a read-only file") << "read-only";
    QTest::newRow("a link to a read-only file") << "link to read-only";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a missing folder") << "missing folder";
    QTest::newRow("a link loop") << "loop";
    QTest::newRow("a name that ends in a separator") << "trailing separator";
    QTest::newRow("a new file in a locked folder") << "locked new";
}

// Nothing can be written there: "Cannot create file" with the name as given,
// and nothing changes.
void TAtomicFileTest::refused()
{
    QFETCH(QString, setup);
    const QString dir = FDir->path();
    QString name = dir + "/font.gly";
    bool asNobody = false;
    if (setup == "read-only" || setup == "link to read-only") {
        QVERIFY(WriteAll(dir + "/real.gly", Earlier));
        QCOMPARE(::chmod(Native(dir + "/real.gly").c_str(), 0444), 0);
        name = dir + (setup == "read-only" ? "/real.gly" : "/font.gly");
        if (setup != "read-only")
            QVERIFY(QFile::link("real.gly", name));
    } else if (setup == "folder") {
        QVERIFY(QDir(dir).mkdir("font.gly"));
    } else if (setup == "missing folder") {
        name = dir + "/missing/font.gly";
    } else if (setup == "loop") {
        // The link points at its own name, so resolving it never ends.
        QVERIFY(QFile::link("font.gly", name));
    } else if (setup == "trailing separator") {
        name = dir + "/font.gly/";
    } else {
        QVERIFY(QDir(dir).mkdir("locked"));
        name = dir + "/locked/font.gly";
        // As root, the folder is created by root without write access for others, so running as
        // nobody is enough to be refused.
        if (::geteuid() == 0)
            asNobody = true;
        else
            QCOMPARE(::chmod(Native(dir + "/locked").c_str(), 0555), 0);
    }
    // Taken before the attempt, so an entry created by a failed open shows in the compare.
    const QStringList entries
        = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    QString message;
    try {
        TFileUserNobody nobody(asNobody);
        TAtomicFile file(Native(name));
        // Reached only if the constructor does not throw; the mode is added to the failure
        // message.
        QFAIL(qPrintable("opened, mode " + QString::number(file.Mode())));
    } catch (const EPlatformError& error) {
        message = QString::fromStdString(error.what());
    }
    // The message carries the name as given, not the resolved target.
    QCOMPARE(message, QString::fromStdString(Format(PlatformMessages::SFCreateError, Native(name))));
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), entries);
    if (setup == "read-only" || setup == "link to read-only")
        QCOMPARE(ReadAll(dir + "/real.gly"), Earlier);
}

void TAtomicFileTest::uncommittedKeepsEarlier_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("written");
    QTest::newRow("replaced, nothing written") << "plain" << false;
    QTest::newRow("replaced, bytes written") << "plain" << true;
    // An in-place write with bytes written is not listed, because its earlier content is already
    // gone.
    QTest::newRow("in place, nothing written") << "hard link" << false;
}

// A run that fails before Commit leaves the earlier file as it was, where
// that can be: a replacement always, an in-place write until its first byte.
void TAtomicFileTest::uncommittedKeepsEarlier()
{
    QFETCH(QString, setup);
    QFETCH(bool, written);
    const QString name = FDir->filePath("font.gly");
    QVERIFY(WriteAll(name, Earlier));
    if (setup == "hard link")
        QCOMPARE(::link(Native(name).c_str(), Native(FDir->filePath("second.gly")).c_str()), 0);
    {
        // Destroyed without Commit.
        TAtomicFile file(Native(name));
        if (written)
            file.Write(Bytes.constData(), std::size_t(Bytes.size()));
    }
    QCOMPARE(ReadAll(name), Earlier);
}

// A named pipe stays a pipe: its reader gets the bytes.
void TAtomicFileTest::pipeWrittenDirectly()
{
    const QString name = FDir->filePath("pipe.gly");
    QCOMPARE(::mkfifo(Native(name).c_str(), 0644), 0);
    // Held open for reading and writing, the pipe opens at once for the
    // writer; the bytes wait in its buffer.
    const int handle = ::open(Native(name).c_str(), O_RDWR | O_NONBLOCK);
    QVERIFY(handle >= 0);
    {
        TAtomicFile file(Native(name));
        QCOMPARE(file.Mode(), TAtomicFile::wmDirect);
        file.Write(Bytes.constData(), std::size_t(Bytes.size()));
        file.Commit();
    }
    QByteArray received;
    char buffer[256];
    ssize_t got = 0;
    // The loop ends when the buffer is empty, because the non-blocking read then returns -1
    // instead of waiting.
    while ((got = ::read(handle, buffer, sizeof buffer)) > 0)
        received.append(buffer, qsizetype(got));
    ::close(handle);
    QCOMPARE(received, Bytes);
    QVERIFY(S_ISFIFO(StatOf(name).st_mode));
}

void TAtomicFileTest::fullDevice()
{
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("this system has no /dev/full");
    // The error may come from Write or from Commit, and the message must be the same in either
    // case.
    QString message;
    try {
        TAtomicFile file("/dev/full");
        file.Write(Bytes.constData(), std::size_t(Bytes.size()));
        file.Commit();
    } catch (const EPlatformError& error) {
        message = QString::fromStdString(error.what());
    }
    QCOMPARE(message, QString(PlatformMessages::SWriteError));
    // The failed write leaves the device a character device.
    QVERIFY(S_ISCHR(StatOf("/dev/full").st_mode));
}

QTEST_GUILESS_MAIN(TAtomicFileTest)
#include "tst_AtomicFile.moc"

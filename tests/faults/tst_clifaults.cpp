// glyphcut-convert when the system says no: full disks, places where no file
// can be made, inputs that cannot be read, files cut short and headers that
// claim pictures far bigger than the file.
#include "BmpWriter.h"
#include "FaultFiles.h"
#include "PlatformMessages.h"
#include "SanitizerBuild.h"
#include "SysUtils.h"
#include "TBitmap.h"
#include "TChildProcess.h"
#include "TScratchMount.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using TestSupport::HiddenFiles;
using TestSupport::ReadAll;
using TestSupport::WriteAll;

const QString SampleSheet = TestSupport::SampleSheet();

QByteArray Report(const char* message, const QString& path = QString())
{
    const std::string text = path.isNull() ? std::string(message) : Format(message, path.toStdString());
    return "glyphcut-convert: " + QByteArray::fromStdString(text) + "\n";
}

// A 16-colour, 8-bit picture as the writer makes it: 14 + 40 header bytes,
// a colour table of 16 entries, then the rows.
QByteArray PaletteFile()
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(6, 4);
    std::vector<TColor> palette;
    for (unsigned i = 0; i < 16; ++i)
        palette.push_back(RGB(i * 16, 255 - i * 16, i * 8));
    bitmap.SetPalette(palette);
    const auto bytes = TBmpWriter::Encode(bitmap);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

constexpr uid_t NobodyId = 65534;

bool HasHiddenFile(const QString& folder)
{
    return !QDir(folder)
                .entryList(QDir::Files | QDir::Hidden | QDir::System)
                .filter(QRegularExpression("^\\."))
                .isEmpty();
}

} // namespace

class TCliFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void fullDiskKeepsEarlierFile_data();
    void fullDiskKeepsEarlierFile();
    void fullStandardOutput();
    void fullDevice();

    void cannotCreate_data();
    void cannotCreate();

    void writtenInPlace_data();
    void writtenInPlace();
    void danglingLinkWrittenThrough();

    void interruptedRemovesTemporary_data();
    void interruptedRemovesTemporary();
    void fileSizeLimit_data();
    void fileSizeLimit();

    void unreadableInput_data();
    void unreadableInput();
    void emptyInput();

    void cutShort_data();
    void cutShort();

    void hugeClaim_data();
    void hugeClaim();
    void claimBeyondMemory();

    void readsNoFurtherThanThePicture_data();
    void readsNoFurtherThanThePicture();

private:
    TChildProcess Convert() const;

    QString FProgram;
    QTemporaryDir FScratch;
};

void TCliFaults::initTestCase()
{
    FProgram = QStringLiteral(GLYPHCUT_CONVERT);
    QVERIFY2(QFileInfo(FProgram).isExecutable(), qPrintable(FProgram));
    QVERIFY(FScratch.isValid());
    // The unprivileged runs need to reach the scratch files.
    QVERIFY(QFile::setPermissions(FScratch.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
            | QFile::ExeGroup));
}

// No case may leave a temporary file anywhere in the scratch folder.
void TCliFaults::cleanup()
{
    QCOMPARE(HiddenFiles(FScratch.path()), QStringList());
}

TChildProcess TCliFaults::Convert() const
{
    TChildProcess child(FProgram);
    child.SetWorkingDirectory(FScratch.path());
    return child;
}

void TCliFaults::fullDiskKeepsEarlierFile_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("an earlier file stays whole") << true;
    QTest::newRow("no file is left behind") << false;
}

// The font data does not fit: the write fails part-way, the run reports it,
// and what was on the disk before is still there as it was.
void TCliFaults::fullDiskKeepsEarlierFile()
{
    QFETCH(bool, earlier);
    const QString folder = FScratch.filePath("full");
    TScratchMount disk;
    if (!MountSmallDisk(disk, folder))
        QSKIP(qPrintable("a small file system is needed to fill up: " + disk.Error()));
    const QString target = folder + "/font.gly";
    if (earlier)
        QVERIFY(WriteAll(target, EarlierFontData));
    QVERIFY2(disk.Fill(), qPrintable(disk.Error()));

    TChildProcess child = Convert();
    QVERIFY2(child.Run({"-o", target, SampleSheet}), qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SWriteError));
    QCOMPARE(child.ExitCode(), 1);
    QCOMPARE(FullDiskState(folder), FullDiskStateAfterFailedSave(earlier));
}

void TCliFaults::fullStandardOutput()
{
    TChildProcess child = Convert();
    child.SetStandardOutputFile("/dev/full");
    QVERIFY2(child.Run({SampleSheet}), qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SWriteError));
    QCOMPARE(child.ExitCode(), 1);
}

// A device that takes no bytes is written to, not replaced.
void TCliFaults::fullDevice()
{
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("this system has no /dev/full");
    TChildProcess child = Convert();
    QVERIFY2(child.Run({"-o", "/dev/full", SampleSheet}), qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SWriteError));
    QCOMPARE(child.ExitCode(), 1);
    QFileInfo device("/dev/full");
    QVERIFY(!device.isFile());
}

void TCliFaults::cannotCreate_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("output");
    QTest::newRow("folder missing, relative name") << ""
                                                   << "missing/font.gly";
    QTest::newRow("read-only file system") << "read-only mount"
                                           << "readonly/font.gly";
    QTest::newRow("folder without write permission") << "locked folder"
                                                     << "locked/font.gly";
    QTest::newRow("a read-only file (mode 444)") << "read-only file"
                                                 << "read-only.gly";
}

// No file can be made there: the full path is named, nothing is written.
void TCliFaults::cannotCreate()
{
    QFETCH(QString, setup);
    QFETCH(QString, output);
    const QString scratch = FScratch.path();
    TChildProcess child = Convert();
    TScratchMount mount;
    if (setup == "read-only mount") {
        QVERIFY(QDir(scratch).mkpath("readonly"));
        if (!mount.Mount(scratch + "/readonly", 64 * 1024, true))
            QSKIP(qPrintable("a read-only file system is needed: " + mount.Error()));
    } else if (setup == "locked folder") {
        const QString locked = scratch + "/locked";
        QVERIFY(QDir(scratch).mkpath("locked"));
        QVERIFY(QFile::setPermissions(locked,
            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                | QFile::ExeGroup));
        // root writes anywhere; the run drops to "nobody" for this case.
        child.SetDropPrivileges(true);
    } else if (setup == "read-only file") {
        QVERIFY(WriteAll(scratch + "/" + output, EarlierFontData));
        QVERIFY(QFile::setPermissions(scratch + "/" + output, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    QVERIFY2(child.Run({"-o", output, SampleSheet}), qPrintable(child.Error()));
    if (setup == "read-only file") {
        QCOMPARE(ReadAll(scratch + "/" + output), EarlierFontData);
        QVERIFY(QFile::remove(scratch + "/" + output));
    }
    if (child.ExitCode() == TChildProcess::ExitNotStarted && RunsAsRoot() && setup == "locked folder")
        QSKIP("cannot run the program as the unprivileged user \"nobody\" from here");
    const QString fullPath = QDir::cleanPath(scratch + "/" + output);
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SFCreateError, fullPath));
    QCOMPARE(child.ExitCode(), 1);
    QVERIFY(child.StandardOutput().isEmpty());
}

void TCliFaults::writtenInPlace_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("a writable file in a folder the user may not write") << "locked folder";
    QTest::newRow("a file with a second link") << "hard link";
    QTest::newRow("a file of another user") << "other owner";
}

// Where no replacement can be made, or one would cut links or change the
// owner, the file itself is written: same file, new bytes.
void TCliFaults::writtenInPlace()
{
    QFETCH(QString, setup);
    const QString folder = FScratch.filePath("in-place");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/font.gly";
    QVERIFY(WriteAll(target, EarlierFontData));
    const QByteArray native = QFile::encodeName(target);
    TChildProcess child = Convert();
    if (setup == "locked folder" || setup == "other owner") {
        if (!RunsAsRoot())
            QSKIP("needs root to hand the file to \"nobody\"");
        QCOMPARE(::chown(native.constData(), NobodyId, NobodyId), 0);
        // The folder stays root's: "nobody" may write the file, not beside it.
        child.SetDropPrivileges(setup == "locked folder");
    } else {
        QCOMPARE(::link(native.constData(), QFile::encodeName(folder + "/second.gly").constData()), 0);
    }
    struct stat before { };
    QCOMPARE(::stat(native.constData(), &before), 0);

    QVERIFY2(child.Run({"-o", target, SampleSheet}), qPrintable(child.Error()));
    if (child.ExitCode() == TChildProcess::ExitNotStarted && setup == "locked folder")
        QSKIP("cannot run the program as the unprivileged user \"nobody\" from here");
    QCOMPARE(child.StandardError(), QByteArray());
    QCOMPARE(child.ExitCode(), 0);
    struct stat after { };
    QCOMPARE(::stat(native.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    const QByteArray text = ReadAll(target);
    QVERIFY(text.startsWith("# Created using"));
    QCOMPARE(text.count('\n'), 2181);
    if (setup == "hard link")
        QCOMPARE(ReadAll(folder + "/second.gly"), text);
    QVERIFY(QDir(folder).removeRecursively());
}

// A link whose file does not exist yet: the file is made, the link stays.
void TCliFaults::danglingLinkWrittenThrough()
{
    const QString link = FScratch.filePath("dangling.gly");
    QVERIFY(QFile::link("made-through-link.gly", link));
    TChildProcess child = Convert();
    QVERIFY2(child.Run({"-o", link, SampleSheet}), qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), QByteArray());
    QCOMPARE(child.ExitCode(), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadAll(FScratch.filePath("made-through-link.gly")).count('\n'), 2181);
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::remove(FScratch.filePath("made-through-link.gly")));
}

void TCliFaults::interruptedRemovesTemporary_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGQUIT") << SIGQUIT;
    QTest::newRow("SIGPIPE") << SIGPIPE;
}

// Stopped while it writes: the process ends of the signal as ever, the
// earlier file stays, and its temporary file goes with it.
void TCliFaults::interruptedRemovesTemporary()
{
    QFETCH(int, signal);
    // 8192 x 8192 cells of one pixel: hundreds of megabytes of text, a run
    // of seconds that the signal cuts short at its start.
    const QString sheet = FScratch.filePath("big-one-bit.bmp");
    if (!QFileInfo::exists(sheet)) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf1bit);
        bitmap.SetSize(8192, 8192);
        TBmpWriter::SaveToFile(sheet.toStdString(), bitmap);
    }
    const QString folder = FScratch.filePath("interrupted");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/font.gly";
    QVERIFY(WriteAll(target, EarlierFontData));

    TChildProcess child = Convert();
    child.SetSignalWhen([folder] { return HasHiddenFile(folder); }, signal);
    QVERIFY2(child.Run({"-x", "1", "-y", "1", "-o", target, sheet}), qPrintable(child.Error()));
    QVERIFY2(child.SignalSent(), "the run ended before the signal could be sent");
    QCOMPARE(child.Signal(), signal);
    QCOMPARE(ReadAll(target), EarlierFontData);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"font.gly"});
}

void TCliFaults::fileSizeLimit_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("earlier");
    QTest::newRow("-o over an earlier file") << "font.gly" << true;
    QTest::newRow("-o a new file") << "font.gly" << false;
    QTest::newRow("standard output") << "" << false;
}

// A file-size limit stops the write, not the process: the usual message,
// exit 1, an earlier file kept.
void TCliFaults::fileSizeLimit()
{
    QFETCH(QString, output);
    QFETCH(bool, earlier);
    const QString folder = FScratch.filePath("limited");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/font.gly";
    if (earlier)
        QVERIFY(WriteAll(target, EarlierFontData));

    TChildProcess child = Convert();
    // The sample's text is about 22 KB.
    child.SetFileSizeLimit(4096);
    QStringList arguments{SampleSheet};
    if (!output.isEmpty())
        arguments = QStringList{"-o", target, SampleSheet};
    QVERIFY2(child.Run(arguments), qPrintable(child.Error()));
    QCOMPARE(child.Signal(), 0);
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SWriteError));
    QCOMPARE(child.ExitCode(), 1);
    if (earlier)
        QCOMPARE(ReadAll(target), EarlierFontData);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
        earlier ? QStringList{"font.gly"} : QStringList());
    QVERIFY(QDir(folder).removeRecursively());
}

void TCliFaults::unreadableInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a file without read permission") << "no permission";
    QTest::newRow("a named pipe (must not wait for a writer)") << "pipe";
    QTest::newRow("an endless device") << "device";
}

void TCliFaults::unreadableInput()
{
    QFETCH(QString, kind);
    TChildProcess child = Convert();
    QString input;
    if (kind == "no permission") {
        input = FScratch.filePath("no-permission.bmp");
        QVERIFY(QFile::copy(SampleSheet, input));
        QVERIFY(QFile::setPermissions(input, QFileDevice::Permissions()));
        // root reads anything; the run drops to "nobody" for this case.
        child.SetDropPrivileges(true);
    } else if (kind == "pipe") {
        input = FScratch.filePath("a-pipe.bmp");
        QCOMPARE(::mkfifo(input.toLocal8Bit().constData(), 0644), 0);
    } else {
        input = "/dev/zero";
    }

    QVERIFY2(child.Run({input}, 20000), qPrintable(child.Error()));
    if (child.ExitCode() == TChildProcess::ExitNotStarted && RunsAsRoot() && kind == "no permission")
        QSKIP("cannot run the program as the unprivileged user \"nobody\" from here");
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SFOpenError, input));
    QCOMPARE(child.ExitCode(), 1);
    QVERIFY(child.StandardOutput().isEmpty());
}

// An empty file is an empty picture: the header and no glyph.
void TCliFaults::emptyInput()
{
    const QString input = FScratch.filePath("empty.bmp");
    QVERIFY(WriteAll(input, QByteArray()));
    TChildProcess child = Convert();
    QVERIFY2(child.Run({"-x", "8", "-y", "16", input}), qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), QByteArray());
    QCOMPARE(child.ExitCode(), 0);
    const QList<QByteArray> lines = child.StandardOutput().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[2], "# Converted from " + input.toLocal8Bit() + "\r");
    QCOMPARE(lines[3], QByteArray("0\r"));
    QCOMPARE(lines[4], QByteArray("16\r"));
    QCOMPARE(lines[5], QByteArray());
}

void TCliFaults::cutShort_data()
{
    QTest::addColumn<int>("length");
    // The writer's 8-bit file: 14 bytes of file header, 40 of info header,
    // 16 colours of 4 bytes, then 4 rows of 8 bytes. Cuts elsewhere in the
    // headers are the reader's own tests.
    QTest::newRow("the signature alone") << 2;
    QTest::newRow("the file header alone") << 14;
    QTest::newRow("inside the size of the info header") << 16;
    QTest::newRow("the headers, no colour table") << 54;
    QTest::newRow("inside a colour") << 56;
}

void TCliFaults::cutShort()
{
    QFETCH(int, length);
    const QByteArray whole = PaletteFile();
    QCOMPARE(whole.size(), 14 + 40 + 16 * 4 + 4 * 8);
    const QString input = FScratch.filePath(QString("cut-%1.bmp").arg(length));
    QVERIFY(WriteAll(input, whole.left(length)));
    TChildProcess child = Convert();
    QVERIFY2(child.Run({input}), qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SReadError));
    QCOMPARE(child.ExitCode(), 1);
}

void TCliFaults::hugeClaim_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("16000 x 16000, 24 bits (768 MB)") << ClaimFile(16000, 16000, 24);
    QTest::newRow("16000 x 16000 top-down, 32 bits") << ClaimFile(16000, -16000, 32);
    QTest::newRow("65535 x 65535, 8 bits (4 GB)") << ClaimFile(65535, 65535, 8);
    QTest::newRow("widest row, 32 bits") << ClaimFile(0x7FFFFFFF, 1, 32);
    QTest::newRow("highest column, 1 bit") << ClaimFile(1, 0x7FFFFFFF, 1);
    QTest::newRow("both at the limit, 32 bits") << ClaimFile(0x7FFFFFFF, 0x7FFFFFFF, 32);
    QTest::newRow("16-bit core header, 65535 x 65535, 24 bits") << CoreClaimFile(65535, 65535, 24);
    QTest::newRow("run-length 8 bits, 65535 x 65535") << ClaimFile(65535, 65535, 8, 1);
    QTest::newRow("run-length 4 bits, 0x7FFFFFFF x 16") << ClaimFile(0x7FFFFFFF, 16, 4, 2);
}

// A few bytes that claim a giant: refused without taking the memory.
void TCliFaults::hugeClaim()
{
    QFETCH(QByteArray, file);
    const QString input = FScratch.filePath("claim.bmp");
    QVERIFY(WriteAll(input, file));
    TChildProcess child = Convert();
#ifdef GLYPHCUT_ASAN
    // The sanitizer needs its own address space; it fails any big request instead.
    child.SetExtraAsanOptions("max_allocation_size_mb=64:allocator_may_return_null=0");
#else
    child.SetAddressSpaceLimit(std::uint64_t(4) << 30);
#endif
    QVERIFY2(child.Run({input}), qPrintable(child.Error()));
    const QByteArray error = child.StandardError();
    QVERIFY2(error == Report(PlatformMessages::SReadError) || error == Report(PlatformMessages::SOutOfResources)
            || error == Report(PlatformMessages::SInvalidBitmap),
        error.constData());
    QCOMPARE(child.ExitCode(), 1);
    QVERIFY2(child.PeakResidentBytes() < (std::uint64_t(64) << 20),
        qPrintable(QString("peak resident memory %1 MB").arg(child.PeakResidentBytes() >> 20)));
}

// 1,080 bytes that claim 32768 x 32768 pixels of 8 bits (1 GiB): with 1.5 GiB
// of address space the pixels would not leave room for the rest of the run,
// and the load is refused before it takes any of it.
void TCliFaults::claimBeyondMemory()
{
#ifdef GLYPHCUT_ASAN
    QSKIP("needs an address-space limit, which the sanitizer's own mappings do not allow");
#endif
    TChildProcess child = Convert();
    child.SetAddressSpaceLimit(std::uint64_t(3) << 29);
    QVERIFY2(child.Run({TestSupport::TestData("rle8-claims-32768x32768.bmp")}), qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), Report(PlatformMessages::SOutOfResources));
    QCOMPARE(child.ExitCode(), 1);
    QVERIFY(child.StandardOutput().isEmpty());
    QVERIFY2(child.PeakResidentBytes() < (std::uint64_t(64) << 20),
        qPrintable(QString("peak resident memory %1 MB").arg(child.PeakResidentBytes() >> 20)));
}

void TCliFaults::readsNoFurtherThanThePicture_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("run-length 8 bits") << "rle8-1x1.bmp";
    QTest::newRow("run-length 4 bits") << "rle4-1x1.bmp";
    QTest::newRow("2 bits") << "2bit-1x1.bmp";
    QTest::newRow("16 bits") << "16bit-1x1.bmp";
    QTest::newRow("bit fields") << "bitfields565-1x1.bmp";
}

// One white pixel followed by 3 GiB of zeros (a sparse file): the load reads
// what the pixel needs and costs what a plain 24-bit picture costs.
void TCliFaults::readsNoFurtherThanThePicture()
{
    QFETCH(QString, fixture);
    const QString input = FScratch.filePath("followed-by-zeros-" + fixture);
    QFile::remove(input);
    QVERIFY(QFile::copy(TestSupport::TestData(fixture), input));
    {
        QFile file(input);
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        if (!file.resize(file.size() + (qint64(3) << 30)))
            QSKIP(qPrintable("cannot make a sparse file of 3 GiB here: " + file.errorString()));
    }
    TChildProcess child = Convert();
#ifdef GLYPHCUT_ASAN
    child.SetExtraAsanOptions("max_allocation_size_mb=64:allocator_may_return_null=0");
#else
    child.SetAddressSpaceLimit(std::uint64_t(1) << 30);
#endif
    const bool ran = child.Run({"-x", "1", "-y", "1", input});
    QFile::remove(input);
    QVERIFY2(ran, qPrintable(child.Error()));
    QCOMPARE(child.StandardError(), QByteArray());
    QCOMPARE(child.ExitCode(), 0);
    const QList<QByteArray> lines = child.StandardOutput().split('\n');
    QCOMPARE(lines.mid(3), (QList<QByteArray>{"1\r", "1\r", "1\r", "\r", ""}));
    QVERIFY2(child.PeakResidentBytes() < (std::uint64_t(64) << 20),
        qPrintable(QString("peak resident memory %1 MB").arg(child.PeakResidentBytes() >> 20)));
}

QTEST_GUILESS_MAIN(TCliFaults)
#include "tst_clifaults.moc"

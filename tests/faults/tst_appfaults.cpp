// The desktop program when the system says no: Save Font Data onto a full
// disk or where no file can be made, Load Bitmap of files that cannot be
// read, are cut short or claim a giant picture. Every failure shows its box,
// nothing already on the disk or on the screen is lost.
#include "FaultFiles.h"
#include "ImageAspect.h"
#include "PlatformMessages.h"
#include "SanitizerBuild.h"
#include "SysUtils.h"
#include "TBitmap.h"
#include "TFileDialog.h"
#include "TFileUserNobody.h"
#include "TRecordingServices.h"
#include "TScratchMount.h"
#include "TestFiles.h"
#include "fmFont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::HiddenFiles;
using TestSupport::ReadAll;
using TestSupport::WriteAll;

const QString SampleSheet = TestSupport::SampleSheet();
constexpr uid_t NobodyId = TFileUserNobody::NobodyId;

QString Box(const char* message, const QString& path = QString())
{
    const std::string text = path.isNull() ? std::string(message) : Format(message, path.toStdString());
    return TApplicationErrors::BoxText(QString::fromStdString(text));
}

std::uint64_t PeakResidentBytes()
{
    struct rusage usage { };
    ::getrusage(RUSAGE_SELF, &usage);
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

// While it lives, the process may map this many bytes more than it maps
// now (the soft address-space limit); the earlier limit comes back after.
class TAddressSpaceLimit {
public:
    explicit TAddressSpaceLimit(std::uint64_t extra)
    {
        ::getrlimit(RLIMIT_AS, &FEarlier);
        std::uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        struct rlimit bound = FEarlier;
        bound.rlim_cur = rlim_t(pages * std::uint64_t(::sysconf(_SC_PAGESIZE)) + extra);
        ::setrlimit(RLIMIT_AS, &bound);
    }
    ~TAddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &FEarlier); }
    TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
    TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;

private:
    struct rlimit FEarlier { };
};

} // namespace

class TAppFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveOntoFullDisk_data();
    void saveOntoFullDisk();
    void saveWhereNoFileCanBeMade_data();
    void saveWhereNoFileCanBeMade();

    void saveTargets_data();
    void saveTargets();
    void saveHugeTextCopiesNothingWhole();

    void loadFailureKeepsPicture_data();
    void loadFailureKeepsPicture();
    void emptyFileLoadsEmptyPicture();

private:
    void Click(TfmMain& window, const char* button);
    void Choose(const QString& fileName);
    // Loads the sample sheet and converts it: a text of 2181 lines.
    void Converted(TfmMain& window);

    QTemporaryDir FScratch;
    TRecordingServices FServices;
    QStringList& FBoxes = FServices.Boxes;
};

void TAppFaults::initTestCase()
{
    QVERIFY(FScratch.isValid());
    // "nobody" has to reach the files of the load cases.
    QVERIFY(QFile::setPermissions(FScratch.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
            | QFile::ExeGroup));
}

void TAppFaults::init()
{
    FServices.Clear();
}

// No case may leave a temporary file anywhere in the scratch folder.
void TAppFaults::cleanup()
{
    QCOMPARE(HiddenFiles(FScratch.path()), QStringList());
}

void TAppFaults::Click(TfmMain& window, const char* button)
{
    auto* target = window.findChild<QPushButton*>(button);
    QVERIFY2(target, button);
    QTest::mouseClick(target, Qt::LeftButton);
}

void TAppFaults::Choose(const QString& fileName)
{
    FServices.Choose = [fileName](TFileDialog& dialog) {
        dialog.SetFileName(fileName);
        return true;
    };
}

void TAppFaults::Converted(TfmMain& window)
{
    Choose(SampleSheet);
    Click(window, "btLoad");
    Click(window, "btConv");
    QTRY_VERIFY(!window.Running());
    QCOMPARE(window.LineCount(), 2181);
    QCOMPARE(FBoxes, QStringList());
}

void TAppFaults::saveOntoFullDisk_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("an earlier file stays whole") << true;
    QTest::newRow("no file is left behind") << false;
}

void TAppFaults::saveOntoFullDisk()
{
    QFETCH(bool, earlier);
    const QString folder = FScratch.filePath("full");
    TScratchMount disk;
    if (!MountSmallDisk(disk, folder))
        QSKIP(qPrintable("a small file system is needed to fill up: " + disk.Error()));

    TfmMain window(FServices);
    window.show();
    Converted(window);

    const QString target = folder + "/font.gly";
    if (earlier)
        QVERIFY(WriteAll(target, EarlierFontData));
    QVERIFY2(disk.Fill(), qPrintable(disk.Error()));

    Choose(target);
    Click(window, "btSave");
    QCOMPARE(FBoxes, QStringList{Box(PlatformMessages::SWriteError)});
    QCOMPARE(FullDiskState(folder), FullDiskStateAfterFailedSave(earlier));
    // The text is still there to be saved elsewhere.
    QCOMPARE(window.LineCount(), 2181);
}

void TAppFaults::saveWhereNoFileCanBeMade_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder missing") << ""
                                    << "missing/font.gly";
    QTest::newRow("read-only file system") << "read-only mount"
                                           << "readonly/font.gly";
}

void TAppFaults::saveWhereNoFileCanBeMade()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    TScratchMount mount;
    if (setup == "read-only mount") {
        QVERIFY(QDir(FScratch.path()).mkpath("readonly"));
        if (!mount.Mount(FScratch.filePath("readonly"), 64 * 1024, true))
            QSKIP(qPrintable("a read-only file system is needed: " + mount.Error()));
    }
    TfmMain window(FServices);
    window.show();
    Converted(window);

    const QString target = FScratch.filePath(name);
    Choose(target);
    Click(window, "btSave");
    QCOMPARE(FBoxes, QStringList{Box(PlatformMessages::SFCreateError, target)});
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(window.LineCount(), 2181);
}

void TAppFaults::saveTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::newRow("a named pipe stays a pipe") << "pipe"
                                               << "";
    QTest::newRow("a device stays a device") << "device"
                                             << "";
    QTest::newRow("a read-only file is refused") << "read-only"
                                                 << "create";
    QTest::newRow("a writable file in a locked folder is written in place") << "locked folder"
                                                                            << "";
    QTest::newRow("a dangling link makes its file") << "dangling"
                                                    << "";
}

// Save Font Data by the writer's rule: only a plain file of the user is
// replaced; other targets are written as they are or refused.
void TAppFaults::saveTargets()
{
    QFETCH(QString, kind);
    QFETCH(QString, box);
    const QString folder = FScratch.filePath("targets");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    TfmMain window(FServices);
    window.show();
    Converted(window);

    QString target = folder + "/font.gly";
    QString written = target;
    bool asNobody = false;
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    } else if (kind == "device") {
        target = written = "/dev/null";
    } else if (kind == "read-only") {
        QVERIFY(WriteAll(target, EarlierFontData));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (kind == "locked folder") {
        if (::geteuid() != 0)
            QSKIP("needs root to write as \"nobody\"");
        QVERIFY(WriteAll(target, EarlierFontData));
        QCOMPARE(::chown(QFile::encodeName(target).constData(), NobodyId, NobodyId), 0);
        asNobody = true;
    } else {
        written = folder + "/made.gly";
        QVERIFY(QFile::link("made.gly", target));
    }
    struct stat before { };
    ::stat(QFile::encodeName(written).constData(), &before);

    // Held open for reading and writing, the pipe lets the save open it at
    // once; the text (22 KB) fits in its buffer, read back afterwards. A
    // save that replaced the pipe leaves nothing to read.
    int pipeHandle = -1;
    if (kind == "pipe")
        pipeHandle = ::open(QFile::encodeName(target).constData(), O_RDWR | O_NONBLOCK);
    Choose(target);
    {
        TFileUserNobody nobody(asNobody);
        Click(window, "btSave");
    }
    QByteArray received;
    if (pipeHandle >= 0) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(pipeHandle, buffer, sizeof buffer)) > 0)
            received.append(buffer, qsizetype(got));
        ::close(pipeHandle);
    }

    const QByteArray text = window.FontDataBytes();
    struct stat after { };
    ::lstat(QFile::encodeName(written).constData(), &after);
    if (box == "create") {
        QCOMPARE(FBoxes, QStringList{Box(PlatformMessages::SFCreateError, target)});
        QCOMPARE(ReadAll(target), EarlierFontData);
        return;
    }
    QCOMPARE(FBoxes, QStringList());
    if (kind == "pipe") {
        QVERIFY(S_ISFIFO(after.st_mode));
        QCOMPARE(received, text);
    } else if (kind == "device") {
        QVERIFY(S_ISCHR(after.st_mode));
    } else {
        QCOMPARE(ReadAll(written), text);
        if (kind == "locked folder") {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_uid, NobodyId);
        } else {
            QVERIFY(QFileInfo(target).isSymLink());
        }
    }
}

// The whole text is never held a second time: a save of megabytes grows the
// peak memory by a slice, not by the text (twice, as it once did).
void TAppFaults::saveHugeTextCopiesNothingWhole()
{
    const QString sheet = FScratch.filePath("blank-4096x2048.bmp");
    TBitmap blank;
    blank.SetPixelFormat(pf1bit);
    blank.SetSize(4096, 2048);
    blank.SaveToFile(sheet.toStdString());

    TfmMain window(FServices);
    window.show();
    window.findChild<QLineEdit*>("edHSz")->setText("16");
    window.findChild<QLineEdit*>("edVSz")->setText("16");
    Choose(sheet);
    Click(window, "btLoad");
    Click(window, "btConv");
    QTRY_VERIFY(!window.Running());
    QCOMPARE(FBoxes, QStringList());
    QCOMPARE(window.LineCount(), 5 + 32768 * 17);

    const std::uint64_t peakBefore = PeakResidentBytes();
    const QString target = FScratch.filePath("huge.gly");
    Choose(target);
    Click(window, "btSave");
    const std::uint64_t growth = PeakResidentBytes() - peakBefore;
    QCOMPARE(FBoxes, QStringList());
    QVERIFY2(growth < (std::uint64_t(6) << 20), qPrintable(QString("peak grew by %1 MB").arg(growth >> 20)));
    // Compared only now: the comparison holds the text twice itself.
    QCOMPARE(QFileInfo(target).size(), qint64(window.FontDataBytes().size()));
    QVERIFY(QFile::remove(target));
}

void TAppFaults::loadFailureKeepsPicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("no read permission") << "no permission";
    QTest::newRow("cut short in the colour table") << "cut short";
    QTest::newRow("a giant claimed in a few bytes") << "huge";
    QTest::newRow("pixels beyond the memory left") << "beyond memory";
}

// After a good load, a file that fails keeps the picture on the screen,
// shows its box, and names itself in the next conversion.
void TAppFaults::loadFailureKeepsPicture()
{
    QFETCH(QString, kind);
    TfmMain window(FServices);
    window.show();
    Choose(SampleSheet);
    Click(window, "btLoad");
    QCOMPARE(window.Image()->Picture().Width(), 128);

    QString input;
    QStringList expected;
    if (kind == "folder") {
        input = FScratch.filePath("folder.bmp");
        QVERIFY(QDir().mkpath(input));
        expected << Box(PlatformMessages::SFOpenError, input);
    } else if (kind == "no permission") {
        input = FScratch.filePath("no-permission.bmp");
        QFile::remove(input);
        QVERIFY(QFile::copy(SampleSheet, input));
        QVERIFY(QFile::setPermissions(input, QFileDevice::Permissions()));
        expected << Box(PlatformMessages::SFOpenError, input);
    } else if (kind == "cut short") {
        input = FScratch.filePath("cut-short.bmp");
        QVERIFY(WriteAll(input, ReadAll(SampleSheet).left(14 + 40 + 5)));
        expected << Box(PlatformMessages::SReadError);
    } else if (kind == "beyond memory") {
#ifdef GLYPHCUT_ASAN
        QSKIP("needs an address-space limit, which the sanitizer's own mappings do not allow");
#endif
        // 1 GiB of pixels claimed in 1,080 bytes, with 1.5 GiB of address
        // space left: they would fit, but leave too little for the rest.
        input = TestSupport::TestData("rle8-claims-32768x32768.bmp");
        expected << Box(PlatformMessages::SOutOfResources);
    } else {
        input = FScratch.filePath("huge-claim.bmp");
        // 16000 x 16000 pixels of 24 bits (768 MB) claimed in 70 bytes.
        QVERIFY(WriteAll(input, ClaimFile(16000, 16000, 24)));
    }

    const std::uint64_t peakBefore = PeakResidentBytes();
    Choose(input);
    {
        TFileUserNobody nobody;
        std::optional<TAddressSpaceLimit> limit;
        if (kind == "beyond memory")
            limit.emplace(std::uint64_t(3) << 29);
        Click(window, "btLoad");
    }
    if (kind == "beyond memory") {
        const std::uint64_t growth = PeakResidentBytes() - peakBefore;
        QVERIFY2(growth < (std::uint64_t(64) << 20), qPrintable(QString("peak grew by %1 MB").arg(growth >> 20)));
    }
    if (kind == "huge") {
        QCOMPARE(FBoxes.size(), 1);
        QVERIFY2(FBoxes[0] == Box(PlatformMessages::SReadError) || FBoxes[0] == Box(PlatformMessages::SOutOfResources),
            qPrintable(FBoxes[0]));
        const std::uint64_t growth = PeakResidentBytes() - peakBefore;
        QVERIFY2(growth < (std::uint64_t(64) << 20), qPrintable(QString("peak grew by %1 MB").arg(growth >> 20)));
    } else {
        QCOMPARE(FBoxes, expected);
    }
    QCOMPARE(window.Image()->Picture().Width(), 128);
    QCOMPARE(window.Image()->Picture().Height(), 128);
    QCOMPARE(window.FileName(), input);

    FBoxes.clear();
    Click(window, "btConv");
    QTRY_VERIFY(!window.Running());
    QCOMPARE(FBoxes, QStringList());
    QCOMPARE(window.Line(2), "# Converted from " + input);
    QCOMPARE(window.LineCount(), 2181);
}

// An empty file is no failure: it replaces the picture by an empty one, and
// the next conversion gives the header alone.
void TAppFaults::emptyFileLoadsEmptyPicture()
{
    TfmMain window(FServices);
    window.show();
    Choose(SampleSheet);
    Click(window, "btLoad");
    QCOMPARE(window.Image()->Picture().Width(), 128);

    const QString input = FScratch.filePath("empty.bmp");
    QVERIFY(WriteAll(input, QByteArray()));
    Choose(input);
    Click(window, "btLoad");
    QCOMPARE(FBoxes, QStringList());
    QCOMPARE(window.Image()->Picture().Width(), 0);
    QCOMPARE(window.Image()->Picture().Height(), 0);

    Click(window, "btConv");
    QTRY_VERIFY(!window.Running());
    QCOMPARE(FBoxes, QStringList());
    QCOMPARE(window.LineCount(), 5);
    QCOMPARE(window.Line(2), "# Converted from " + input);
    QCOMPARE(window.Line(3), QString("0"));
    QCOMPARE(window.Line(4), QString("16"));
}

QTEST_MAIN(TAppFaults)
#include "tst_appfaults.moc"

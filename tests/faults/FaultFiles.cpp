/*
 * Builds the files and expected folder states that the fault tests share. MountSmallDisk makes the
 * folder and mounts a 64 KiB scratch file system there for filling. FullDiskState lists a folder's
 * files by name and marks font.gly when it still holds EarlierFontData.
 * FullDiskStateAfterFailedSave gives the list that a failed save should leave behind. ClaimFile
 * and CoreClaimFile build bitmaps that have full headers but only 16 bytes of pixels.
 */
#include "FaultFiles.h"

#include "TScratchMount.h"
#include "TestFiles.h"

#include <QDir>

namespace {

const QString EarlierMark = QStringLiteral("font.gly (the earlier font data)");

// The file header and an info header of infoSize bytes, all else zero, and
// 16 bytes of pixels.
QByteArray Headers(int infoSize)
{
    // The 14-byte file header, the info header and 16 pixel bytes; an infoSize of 40 gives 70
    // bytes.
    QByteArray bytes(14 + infoSize + 16, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    TestSupport::Put32(bytes, 2, std::uint32_t(bytes.size()));
    // The pixels start right after the headers: offset 54 for a 40-byte info header, 26 for a
    // 12-byte one.
    TestSupport::Put32(bytes, 10, std::uint32_t(14 + infoSize));
    TestSupport::Put32(bytes, 14, std::uint32_t(infoSize));
    return bytes;
}

} // namespace

bool MountSmallDisk(TScratchMount& disk, const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return disk.Mount(folder, 64 * 1024);
}

QStringList FullDiskState(const QString& folder)
{
    QStringList state = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const qsizetype font = state.indexOf(QStringLiteral("font.gly"));
    // font.gly is replaced by the mark only when its bytes still equal EarlierFontData, so a save
    // that overwrote it shows up under its plain name.
    if (font >= 0 && TestSupport::ReadAll(folder + "/font.gly") == EarlierFontData)
        state[font] = EarlierMark;
    return state;
}

QStringList FullDiskStateAfterFailedSave(bool earlier)
{
    // "filler" sorts before the mark, which begins with "font.gly", so this order matches
    // FullDiskState's sort by name.
    QStringList state{"filler"};
    if (earlier)
        state.append(EarlierMark);
    return state;
}

QByteArray ClaimFile(std::int32_t width, std::int32_t height, unsigned bits, std::uint32_t compression)
{
    using TestSupport::Put16;
    using TestSupport::Put32;
    QByteArray bytes = Headers(40);
    Put32(bytes, 18, std::uint32_t(width));
    Put32(bytes, 22, std::uint32_t(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, bits);
    Put32(bytes, 30, compression);
    // For depths up to 8, the 32-bit field at offset 46 is set to 1 (one colour in use).
    if (bits <= 8)
        Put32(bytes, 46, 1);
    return bytes;
}

QByteArray CoreClaimFile(unsigned width, unsigned height, unsigned bits)
{
    QByteArray bytes = Headers(12);
    TestSupport::Put16(bytes, 18, width);
    TestSupport::Put16(bytes, 20, height);
    TestSupport::Put16(bytes, 22, 1);
    TestSupport::Put16(bytes, 24, bits);
    return bytes;
}

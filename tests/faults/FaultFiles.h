#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class TScratchMount;

// Files of the fault tests, shared by the desktop and the command-line cases;
// reading and writing them is tests/support's TestFiles.

// The font data that was on the full disk before a failed save.
inline const QByteArray EarlierFontData = "# the font data saved earlier\r\n0\r\n16\r\n";

// Makes the folder and mounts a file system of 64 KiB there, to be filled up.
// False, with the reason in disk.Error(), where this system cannot.
bool MountSmallDisk(TScratchMount& disk, const QString& folder);

// What a full disk's folder holds, by name; font.gly is marked by whether it
// still holds the earlier font data.
QStringList FullDiskState(const QString& folder);
// The same after a failed save: the filler, the earlier file as it was when
// there was one, and no temporary file.
QStringList FullDiskStateAfterFailedSave(bool earlier);

// Headers only, claiming width x height pixels at the given depth (and
// compression), and 16 bytes of pixels.
QByteArray ClaimFile(std::int32_t width, std::int32_t height, unsigned bits, std::uint32_t compression = 0);
// The same with the 12-byte OS/2 1.x header: 16-bit sizes.
QByteArray CoreClaimFile(unsigned width, unsigned height, unsigned bits);

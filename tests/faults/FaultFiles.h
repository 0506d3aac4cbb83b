#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>

// Files of the fault tests, shared by the desktop and the command-line cases.

inline QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline void Put32(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The font data that was on the full disk before a failed save.
inline const QByteArray EarlierFontData = "# the font data saved earlier\r\n0\r\n16\r\n";

// A full disk's folder after a failed save: the filler, the earlier file when
// there was one, and no temporary file.
inline QStringList FullDiskFilesAfterFailedSave(bool earlier)
{
    QStringList files{"filler"};
    if (earlier)
        files.append("font.gly");
    return files;
}

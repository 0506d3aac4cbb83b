#pragma once

#include <QByteArray>
#include <QStringList>

// Files of the fault tests, shared by the desktop and the command-line cases;
// reading and writing them is tests/support's TestFiles.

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

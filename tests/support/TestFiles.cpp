/*
 * Builds fixture paths from the data folder fixed at compile time. It wraps QFile and QDirIterator
 * for reading and writing whole files, patching little-endian fields and finding files whose names
 * start with a dot.
 */
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace TestSupport {

QString TestData(const QString& name)
{
    return QStringLiteral(GLYPHCUT_TEST_DATA "/") + name;
}

QString SampleSheet()
{
    return TestData(QStringLiteral("sample-sheet-8x16.bmp"));
}

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot read " + fileName.toUtf8() + ")";
    return file.readAll();
}

bool WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void Put16(QByteArray& bytes, int at, unsigned value)
{
    for (int i = 0; i < 2; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void Put32(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

QStringList HiddenFiles(const QString& folder)
{
    QStringList found;
    // Hidden lets dot files through and System adds special files. Only names that start with '.'
    // are kept.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(u'.'))
            found << path;
    }
    return found;
}

} // namespace TestSupport

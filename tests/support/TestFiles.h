#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Files as the tests make and read them, and where the kept fixtures are.
namespace TestSupport {

// A file of tests/data.
QString TestData(const QString& name);
// The sample sheet: 128 x 128 pixels of 8 x 16 cells, 2181 lines of text.
QString SampleSheet();

// The whole file, or "(cannot read NAME)" when it cannot be opened.
QByteArray ReadAll(const QString& fileName);
// Makes or truncates the file; true when every byte was written.
bool WriteAll(const QString& fileName, const QByteArray& bytes);

// Little-endian fields into bytes that are already long enough.
void Put16(QByteArray& bytes, int at, unsigned value);
void Put32(QByteArray& bytes, int at, std::uint32_t value);

// Hidden files anywhere under a folder (temporary files left behind), by path.
QStringList HiddenFiles(const QString& folder);

} // namespace TestSupport

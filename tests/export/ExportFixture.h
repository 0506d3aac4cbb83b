#pragma once

#include "ProgramRun.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// What the export tests share: running a program, files in and out, and the
// fixture font whose bits every consumer must give back.
namespace ExportFixture {

using TResult = TestSupport::TProgramResult;

// Runs program with the arguments and input on standard input; -1 for a
// crash or a time-out.
TResult Run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray(),
    const QString& workingDirectory = QString());

using TestSupport::ReadAll;
using TestSupport::WriteAll;

// A font data text as glyphcut-convert writes it, with CR LF.
QByteArray GlyText(const std::vector<QStringList>& glyphs, const QByteArray& heightText = QByteArray());

// Three glyphs of 10 x 9 pixels: rows and columns that do not fill their
// last byte, "1" the rarer character.
std::vector<QStringList> FixtureGlyphs();
// The same with every pixel flipped: "0" is then the rarer one.
std::vector<QStringList> Flipped(const std::vector<QStringList>& glyphs);

// The bytes a glyph must have, worked out pixel by pixel: a set bit for each
// pixel equal to ink. columns: vertical bytes of 8 rows; lsb: first pixel
// in bit 0.
QByteArray ExpectedBytes(const QStringList& glyph, QChar ink, bool columns, bool lsb);

} // namespace ExportFixture

/*
 * Builds the inputs and expected outputs the export tests share. Run hands a program, its
 * arguments, its standard input and its working directory to TestSupport::RunProgram. GlyText
 * renders glyph rows as CR LF font text: a glyph count line, a height line, then each glyph's
 * rows. FixtureGlyphs and Flipped supply the pixels that tests write through GlyText.
 * ExpectedBytes packs those same pixels one by one, independently of the exporter, into the bytes
 * a consumer must give back.
 */
#include "ExportFixture.h"

namespace ExportFixture {

TResult Run(
    const QString& program, const QStringList& arguments, const QByteArray& input, const QString& workingDirectory)
{
    return TestSupport::RunProgram(program, arguments, input, workingDirectory);
}

QByteArray GlyText(const std::vector<QStringList>& glyphs, const QByteArray& heightText)
{
    // The height comes from the first glyph's row count, 9 for the fixture, or 16 when there are
    // no glyphs.
    const qsizetype height = glyphs.empty() ? 16 : glyphs.front().size();
    QByteArray text
        = "# Created using Glyphsmith 1.00 by T. Helm\r\n"
          "# See https://glyphcut.org for more info\r\n"
          "# Converted from /home/me/fixture.bmp\r\n";
    text += QByteArray::number(qulonglong(glyphs.size())) + "\r\n";
    // A non-empty heightText is written in place of the computed height.
    text += (heightText.isEmpty() ? QByteArray::number(height) : heightText) + "\r\n";
    for (const QStringList& glyph : glyphs) {
        for (const QString& row : glyph)
            text += row.toLatin1() + "\r\n";
        // An empty line closes each glyph.
        text += "\r\n";
    }
    return text;
}

std::vector<QStringList> FixtureGlyphs()
{
    return {
        {"1000000001", "0100000010", "0010000100", "0001001000", "0000110000", "0001001000", "0010000100", "0100000010",
            "1000000001"},
        {"1111111111", "1000000000", "1000000000", "1000000000", "0000000000", "0000000000", "0000000000", "0000000000",
            "0000000011"},
        {"0000000000", "0000000000", "0000110000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
            "1000000000"},
    };
}

std::vector<QStringList> Flipped(const std::vector<QStringList>& glyphs)
{
    std::vector<QStringList> flipped = glyphs;
    for (QStringList& glyph : flipped)
        for (QString& row : glyph)
            for (QChar& c : row)
                c = c == '1' ? '0' : '1';
    return flipped;
}

QByteArray ExpectedBytes(const QStringList& glyph, QChar ink, bool columns, bool lsb)
{
    const int height = int(glyph.size());
    const int width = int(glyph.front().size());
    // With msb, pixel 0 is 0x80 and pixel 7 is 0x01; with lsb, pixel 0 is 0x01.
    auto bit = [&](int index) { return lsb ? 1 << index : 0x80 >> index; };
    QByteArray bytes;
    if (!columns) {
        for (int y = 0; y < height; ++y) {
            // Each row is cut into bytes of 8 pixels. A 10-pixel row takes 2 bytes, the second
            // holding only 2 pixels: "1000000001" packs msb as 0x80 0x40 and lsb as 0x01 0x02, so
            // 18 bytes per glyph.
            for (int start = 0; start < width; start += 8) {
                int byte = 0;
                for (int i = 0; i < 8 && start + i < width; ++i)
                    if (glyph[y][start + i] == ink)
                        byte |= bit(i);
                bytes += char(byte);
            }
        }
        return bytes;
    }
    // Each band of 8 rows gives one byte per column. With 9 rows, the second band holds only row 8
    // in bit index 0, so 20 bytes per glyph.
    for (int top = 0; top < height; top += 8) {
        for (int x = 0; x < width; ++x) {
            int byte = 0;
            for (int i = 0; i < 8 && top + i < height; ++i)
                if (glyph[top + i][x] == ink)
                    byte |= bit(i);
            bytes += char(byte);
        }
    }
    return bytes;
}

} // namespace ExportFixture

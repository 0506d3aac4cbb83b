#pragma once

#include <QByteArray>
#include <QStringList>

#include <string>
#include <vector>

// Font data lines as QtTest compares them best.
inline QStringList ToList(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const auto& line : lines)
        list << QString::fromLatin1(line.data(), qsizetype(line.size()));
    return list;
}

// The file bytes of the lines: every line followed by CR LF.
inline QByteArray CrLf(const QStringList& lines)
{
    QByteArray bytes;
    for (const auto& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Running one of our programs as a user runs it, for the tests that look at
// what it prints and how it exits.
namespace TestSupport {

struct TProgramResult {
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

// Runs program with the arguments and input on standard input, in
// workingDirectory when given; ExitCode is -1 when it does not start,
// crashes or is still running after timeoutMs (it is then killed).
TProgramResult RunProgram(const QString& program, const QStringList& arguments,
    const QByteArray& input = QByteArray(), const QString& workingDirectory = QString(), int timeoutMs = 120000);

} // namespace TestSupport

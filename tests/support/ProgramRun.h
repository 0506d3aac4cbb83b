#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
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

// How a program is run: what goes to standard input, where, with which
// environment, whether its errors join its output, and for how long at most.
struct TRunOptions {
    QByteArray Input;
    QString WorkingDirectory;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    bool ErrorsIntoOutput = false;
    int TimeoutMs = 120000;
};

// Runs program with the arguments as the options say; ExitCode is -1 when it
// does not start, crashes or is still running after the time-out (it is
// then killed).
TProgramResult RunProgram(const QString& program, const QStringList& arguments, const TRunOptions& options);

// Runs program with the arguments and input on standard input, in
// workingDirectory when given; ExitCode is -1 when it does not start,
// crashes or is still running after timeoutMs (it is then killed).
TProgramResult RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray(),
    const QString& workingDirectory = QString(), int timeoutMs = 120000);

} // namespace TestSupport

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Runs a program to its end with its output in files, optionally under an
// address-space limit or as the unprivileged user, and reports what it did,
// its peak resident memory included (which QProcess cannot tell).
class TChildProcess {
public:
    explicit TChildProcess(QString program);

    void SetWorkingDirectory(const QString& directory) { FWorkingDirectory = directory; }
    // Bytes; 0 leaves the limit alone.
    void SetAddressSpaceLimit(std::uint64_t bytes) { FAddressSpaceLimit = bytes; }
    // Runs the program as "nobody" when the test runs as root.
    void SetDropPrivileges(bool drop) { FDropPrivileges = drop; }
    // Appended to the child's ASAN_OPTIONS.
    void SetExtraAsanOptions(const QString& options) { FExtraAsanOptions = options; }
    // The child's standard output goes to this file instead of a scratch file.
    void SetStandardOutputFile(const QString& fileName) { FStandardOutputFile = fileName; }

    // False when the program could not be started (Error() says why), or
    // when it ran longer than the timeout and was killed.
    bool Run(const QStringList& arguments, int timeoutMs = 60000);

    int ExitCode() const { return FExitCode; }
    // The signal that ended the child, 0 when it exited.
    int Signal() const { return FSignal; }
    QByteArray StandardOutput() const { return FStandardOutput; }
    QByteArray StandardError() const { return FStandardError; }
    std::uint64_t PeakResidentBytes() const { return FPeakResidentBytes; }
    QString Error() const { return FError; }

    // The exit code of a child that could not be started as asked.
    static constexpr int ExitNotStarted = 127;

private:
    QString FProgram;
    QString FWorkingDirectory;
    QString FExtraAsanOptions;
    QString FStandardOutputFile;
    std::uint64_t FAddressSpaceLimit = 0;
    bool FDropPrivileges = false;

    int FExitCode = -1;
    int FSignal = 0;
    QByteArray FStandardOutput;
    QByteArray FStandardError;
    std::uint64_t FPeakResidentBytes = 0;
    QString FError;
};

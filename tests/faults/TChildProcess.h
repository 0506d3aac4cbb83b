#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Runs a program to its end with its output in files, optionally under an
// address-space or file-size limit or as the unprivileged user, never with
// a core dump, and reports what it did, its peak resident memory included
// (which QProcess cannot tell).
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
    // Bytes a file may grow to (RLIMIT_FSIZE); 0 leaves the limit alone.
    void SetFileSizeLimit(std::uint64_t bytes) { FFileSizeLimit = bytes; }
    // Sends the signal once, as soon as the condition (asked every
    // millisecond while the child runs) holds.
    void SetSignalWhen(std::function<bool()> condition, int signal)
    {
        FSignalCondition = std::move(condition);
        FSignalToSend = signal;
    }
    // True when the signal of SetSignalWhen was sent.
    bool SignalSent() const { return FSignalSent; }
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
    std::uint64_t FFileSizeLimit = 0;
    std::function<bool()> FSignalCondition;
    int FSignalToSend = 0;
    bool FSignalSent = false;
    bool FDropPrivileges = false;

    int FExitCode = -1;
    int FSignal = 0;
    QByteArray FStandardOutput;
    QByteArray FStandardError;
    std::uint64_t FPeakResidentBytes = 0;
    QString FError;
};

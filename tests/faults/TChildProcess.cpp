/*
 * Runs a program with fork and execve, sending its standard output and error to files. Before
 * exec, the child applies the requested limits, disables core files and can drop to uid/gid 65534.
 * Run then polls wait4 until the child is reaped. While it waits, it kills the child at the
 * timeout and sends the configured signal once its condition holds. Afterwards it fills in the
 * exit code or signal, the peak resident memory and the captured output. Every result field is
 * reset at the start of Run, so one object can be run again.
 */
#include "TChildProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyId = 65534;

} // namespace

TChildProcess::TChildProcess(QString program)
    : FProgram(std::move(program))
{
}

bool TChildProcess::Run(const QStringList& arguments, int timeoutMs)
{
    FExitCode = -1;
    FSignal = 0;
    FStandardOutput.clear();
    FStandardError.clear();
    FPeakResidentBytes = 0;
    FError.clear();
    FSignalSent = false;

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        FError = "no scratch folder";
        return false;
    }
    // When a standard output file is set, output goes there and is not read back into
    // StandardOutput.
    const std::string outName
        = FStandardOutputFile.isEmpty() ? scratch.filePath("stdout").toStdString() : FStandardOutputFile.toStdString();
    const std::string errName = scratch.filePath("stderr").toStdString();

    // Everything the child needs is prepared before the fork: after it only
    // async-signal-safe calls are made.
    const std::string program = FProgram.toStdString();
    // argv[0] is also the path given to execve, so the program must be a path; no PATH search is
    // done.
    std::vector<std::string> argumentStrings{program};
    for (const QString& argument : arguments)
        argumentStrings.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : argumentStrings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::vector<std::string> environmentStrings;
    bool asanSeen = false;
    // The parent's environment is copied. An existing ASAN_OPTIONS gets ':' plus the extra
    // options, and one is added if none was present.
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        if (!FExtraAsanOptions.isEmpty() && variable.rfind("ASAN_OPTIONS=", 0) == 0) {
            // Two appends: GCC 12 takes ":" + std::string for an overlapping
            // copy (a false -Wrestrict).
            variable += ':';
            variable += FExtraAsanOptions.toStdString();
            asanSeen = true;
        }
        environmentStrings.push_back(variable);
    }
    if (!FExtraAsanOptions.isEmpty() && !asanSeen)
        environmentStrings.push_back("ASAN_OPTIONS=" + FExtraAsanOptions.toStdString());
    std::vector<char*> envp;
    for (auto& variable : environmentStrings)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const std::string directory = FWorkingDirectory.toStdString();
    // Privileges are dropped only when the test runs as root; otherwise the child runs as the
    // current user without any error.
    const bool drop = FDropPrivileges && ::geteuid() == 0;
    // A value of 0 means no limit is set; the child checks this before calling setrlimit.
    const rlim_t limit = rlim_t(FAddressSpaceLimit);
    const rlim_t fileLimit = rlim_t(FFileSizeLimit);

    // O_CLOEXEC keeps these handles out of the exec'd program. The dup2 copies onto 1 and 2 do not
    // carry the flag, so the child still writes through them.
    const int outHandle = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int errHandle = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outHandle < 0 || errHandle < 0) {
        FError = QString("cannot open the output files: %1").arg(std::strerror(errno));
        if (outHandle >= 0)
            ::close(outHandle);
        if (errHandle >= 0)
            ::close(errHandle);
        return false;
    }

    const pid_t pid = ::fork();
    if (pid < 0) {
        FError = QString("fork: %1").arg(std::strerror(errno));
        ::close(outHandle);
        ::close(errHandle);
        return false;
    }
    if (pid == 0) {
        // Standard input comes from /dev/null, so the child never waits for input. A failure at
        // any step exits with 127, which cannot be told apart from a program that itself exits
        // 127.
        const int nullHandle = ::open("/dev/null", O_RDONLY);
        if (nullHandle < 0 || ::dup2(nullHandle, 0) < 0 || ::dup2(outHandle, 1) < 0 || ::dup2(errHandle, 2) < 0)
            ::_exit(ExitNotStarted);
        if (!directory.empty() && ::chdir(directory.c_str()) != 0)
            ::_exit(ExitNotStarted);
        if (limit != 0) {
            // The soft and hard limits are equal, so the child cannot raise them again.
            const struct rlimit bound {
                limit, limit
            };
            if (::setrlimit(RLIMIT_AS, &bound) != 0)
                ::_exit(ExitNotStarted);
        }
        if (fileLimit != 0) {
            const struct rlimit bound {
                fileLimit, fileLimit
            };
            if (::setrlimit(RLIMIT_FSIZE, &bound) != 0)
                ::_exit(ExitNotStarted);
        }
        // A signal test must not leave a core file in the working folder.
        const struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Groups and gid are changed before the uid, because after setuid the process may no
        // longer change them.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
            ::_exit(ExitNotStarted);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(ExitNotStarted);
    }
    ::close(outHandle);
    ::close(errHandle);

    // Polls, so that a hanging child is killed at the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    struct rusage usage { };
    bool timedOut = false;
    for (;;) {
        // WNOHANG returns 0 while the child runs, and EINTR is retried. usage receives the rusage
        // of the reaped child.
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            FError = QString("wait4: %1").arg(std::strerror(errno));
            return false;
        }
        // SIGKILL is sent once, but the loop keeps polling until the child is reaped, so Run
        // returns only after it has ended.
        if (!timedOut && std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            timedOut = true;
        }
        if (FSignalCondition && !FSignalSent && FSignalCondition()) {
            ::kill(pid, FSignalToSend);
            FSignalSent = true;
        }
        // Polls every millisecond when a signal condition is set, otherwise every 5 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(FSignalCondition ? 1 : 5));
    }

    // On Linux, ru_maxrss is in kilobytes: 2048 becomes 2 MiB.
    FPeakResidentBytes = std::uint64_t(usage.ru_maxrss) * 1024;
    // FExitCode stays -1 after a signal, and FSignal stays 0 after a normal exit.
    if (WIFEXITED(status))
        FExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        FSignal = WTERMSIG(status);

    QFile out(QString::fromStdString(outName));
    if (FStandardOutputFile.isEmpty() && out.open(QIODevice::ReadOnly))
        FStandardOutput = out.readAll();
    QFile err(QString::fromStdString(errName));
    if (err.open(QIODevice::ReadOnly))
        FStandardError = err.readAll();

    // Even on a timeout, the status and output are already filled in before false is returned.
    if (timedOut) {
        FError = QString("still running after %1 ms; killed").arg(timeoutMs);
        return false;
    }
    return true;
}

#include "TAtomicFile.h"

#include "EPlatformError.h"
#include "FileNames.h"
#include "PlatformMessages.h"
#include "SysUtils.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files not yet committed, where a signal handler can reach them:
// fixed room, no allocation, each name written before its slot is marked used.
struct TTempSlot {
    std::atomic<bool> Used{false};
    char Name[PATH_MAX + 1];
};
constexpr int TempSlotCount = 8;
TTempSlot TempSlots[TempSlotCount];

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void RemoveTemporaries(int signal)
{
    for (TTempSlot& slot : TempSlots)
        if (slot.Used.load(std::memory_order_acquire))
            ::unlink(slot.Name);
    // The handler was reset to the default on entry and the signal is not
    // blocked: raising it again ends the process as it would have.
    ::raise(signal);
}

// Keeps the cleanup signals away while a temporary file is made or put in
// place, so that no name is left between the system call and the slot.
class TSignalsHeld {
public:
    TSignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : CleanupSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &FPrevious);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FPrevious;
};

int TakeSlot(const std::string& name)
{
    if (name.size() > PATH_MAX)
        return -1;
    for (int i = 0; i < TempSlotCount; ++i) {
        TTempSlot& slot = TempSlots[i];
        if (slot.Used.load(std::memory_order_relaxed))
            continue;
        std::memcpy(slot.Name, name.c_str(), name.size() + 1);
        slot.Used.store(true, std::memory_order_release);
        return i;
    }
    return -1;
}

void FreeSlot(int& slot)
{
    if (slot >= 0)
        TempSlots[slot].Used.store(false, std::memory_order_release);
    slot = -1;
}

// The mode a newly created file would get: 0666 less the umask.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file that is really written: the name of a
// link's target counts from the link's folder. False for a loop.
bool ResolveLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::vector<char> target(std::size_t(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || std::size_t(length) >= target.size())
            return false;
        const std::string named(target.data(), std::size_t(length));
        path = named.front() == '/' ? named : FolderOf(path) + '/' + named;
    }
    return false;
}

// True when the user may not write the file, or when nobody may: a file
// without any write permission stops root too.
bool ReadOnly(const std::string& path, const struct stat& info)
{
    return (info.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// /dev/stdout, /dev/fd/1, /proc/self/fd/1: an open descriptor of this
// process, which the caller has set up (a shell's redirection).
bool NamesDescriptor(const std::string& path)
{
    return path == "/dev/stdout" || path == "/dev/stderr" || path.starts_with("/dev/fd/") || path.starts_with("/proc/");
}

int OpenForWriting(const std::string& path)
{
    for (;;) {
        const int handle = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (handle >= 0 || errno != EINTR)
            return handle;
    }
}

} // namespace

TAtomicFile::TAtomicFile(const std::string& fileName)
    : FFileName(ExpandFileName(fileName))
{
    const std::string cannotCreate = Format(PlatformMessages::SFCreateError, FFileName);
    if (FFileName.empty() || FFileName.back() == '/')
        throw EPlatformError(cannotCreate);
    FTarget = FFileName;
    struct stat info { };
    // What the name stands for as the system resolves it: a pipe or a device
    // (also behind /dev/stdout, whose links only the system can follow), or
    // a name of an open descriptor, has nothing to replace: the bytes go
    // straight to it, and a failing write is reported as such.
    if (::stat(FFileName.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || NamesDescriptor(FFileName))) {
        if (S_ISDIR(info.st_mode))
            throw EPlatformError(cannotCreate);
        FMode = wmDirect;
        FHandle = OpenForWriting(FFileName);
        if (FHandle < 0)
            throw EPlatformError(cannotCreate);
        return;
    }
    if (!ResolveLinks(FTarget))
        throw EPlatformError(cannotCreate);

    if (::stat(FTarget.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw EPlatformError(cannotCreate);
        FMode = wmReplace;
        OpenReplacement(FTarget, FolderOf(FTarget), NewFileMode());
        if (FHandle < 0)
            throw EPlatformError(cannotCreate);
        return;
    }
    if (!S_ISREG(info.st_mode))
        throw EPlatformError(cannotCreate);
    if (ReadOnly(FTarget, info))
        throw EPlatformError(cannotCreate);
    // A replacement would cut other links off and take the file from its
    // owner; there the file itself is written.
    if (info.st_nlink == 1 && info.st_uid == ::geteuid()) {
        FMode = wmReplace;
        OpenReplacement(FTarget, FolderOf(FTarget), info.st_mode & 07777);
        if (FHandle >= 0) {
            // The group too, where the folder gives new files another one;
            // when that is not allowed the folder's group stays.
            [[maybe_unused]] const int grouped = ::fchown(FHandle, uid_t(-1), info.st_gid);
            return;
        }
    }
    FMode = wmInPlace;
    FHandle = OpenForWriting(FTarget);
    if (FHandle < 0)
        throw EPlatformError(cannotCreate);
}

void TAtomicFile::OpenReplacement(const std::string& target, const std::string& folder, unsigned mode)
{
    // ".NAME.XXXXXX" where it fits the folder's names, else NAME cut so that
    // the temporary name is as long as the target's.
    const std::string leaf = LeafOf(target);
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    std::string stem = leaf;
    if (leaf.size() + 8 > std::size_t(limit))
        stem = leaf.size() > 8 ? leaf.substr(0, leaf.size() - 8) : std::string();
    const std::string pattern = (folder == "/" ? std::string() : folder) + "/." + stem + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    TSignalsHeld held;
    const int handle = ::mkostemp(name.data(), O_CLOEXEC);
    if (handle < 0)
        return;
    FHandle = handle;
    FTempName = name.data();
    FTempSlot = TakeSlot(FTempName);
    ::fchmod(FHandle, mode_t(mode));
}

TAtomicFile::~TAtomicFile()
{
    Discard();
}

void TAtomicFile::Discard()
{
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
    if (!FTempName.empty()) {
        TSignalsHeld held;
        ::unlink(FTempName.c_str());
        FTempName.clear();
        FreeSlot(FTempSlot);
    }
}

void TAtomicFile::Truncate()
{
    if (FMode != wmInPlace || FTruncated)
        return;
    FTruncated = true;
    if (::ftruncate(FHandle, 0) != 0)
        throw EPlatformError(PlatformMessages::SWriteError);
}

void TAtomicFile::Write(const void* data, std::size_t size)
{
    if (FHandle < 0)
        throw EPlatformError(PlatformMessages::SWriteError);
    Truncate();
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(FHandle, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw EPlatformError(PlatformMessages::SWriteError);
        at += written;
        size -= std::size_t(written);
    }
}

void TAtomicFile::Commit()
{
    if (FHandle < 0)
        throw EPlatformError(PlatformMessages::SWriteError);
    if (FMode == wmDirect) {
        const int handle = FHandle;
        FHandle = -1;
        if (::close(handle) != 0)
            throw EPlatformError(PlatformMessages::SWriteError);
        return;
    }
    Truncate();
    if (::fsync(FHandle) != 0) {
        Discard();
        throw EPlatformError(PlatformMessages::SWriteError);
    }
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0) {
        Discard();
        throw EPlatformError(PlatformMessages::SWriteError);
    }
    if (FMode == wmInPlace)
        return;
    {
        TSignalsHeld held;
        if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) {
            ::unlink(FTempName.c_str());
            FTempName.clear();
            FreeSlot(FTempSlot);
            throw EPlatformError(Format(PlatformMessages::SFCreateError, FFileName));
        }
        FTempName.clear();
        FreeSlot(FTempSlot);
    }

    // Makes the rename itself last; the file is in place either way.
    const int directory = ::open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

void TAtomicFile::RemoveTemporariesOnSignals()
{
    for (int signal : CleanupSignals) {
        struct sigaction previous { };
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = RemoveTemporaries;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

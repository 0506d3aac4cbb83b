#include "TAtomicFile.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "SysUtils.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string FullPath(const std::string& fileName)
{
    std::error_code error;
    fs::path path = fs::absolute(fs::path(fileName), error);
    if (error)
        return fileName;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        const fs::path target = fs::weakly_canonical(path, error);
        if (!error)
            path = target;
    }
    return path.string();
}

// The mode a newly created file would get: 0666 less the umask.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

TAtomicFile::TAtomicFile(const std::string& fileName)
    : FFileName(FullPath(fileName))
{
    const fs::path target(FFileName);
    struct stat existing {};
    // A device or a pipe (/dev/null, /dev/stdout) has nothing to replace: the
    // bytes go straight to it, and a failing write is reported as such.
    const std::string given = fs::absolute(fs::path(fileName)).string();
    if (::stat(given.c_str(), &existing) == 0 && (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode))) {
        FFileName = given;
        FHandle = ::open(given.c_str(), O_WRONLY | O_CLOEXEC);
        if (FHandle < 0)
            throw EPlatformError(Format(PlatformMessages::SFCreateError, FFileName));
        FDirect = true;
        return;
    }
    if (::stat(FFileName.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw EPlatformError(Format(PlatformMessages::SFCreateError, FFileName));
    if (!target.has_filename())
        throw EPlatformError(Format(PlatformMessages::SFCreateError, FFileName));

    std::string hidden = target.filename().string();
    hidden.insert(hidden.begin(), '.');
    hidden += ".XXXXXX";
    const std::string pattern = (target.parent_path() / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FHandle = ::mkstemp(name.data());
    if (FHandle < 0)
        throw EPlatformError(Format(PlatformMessages::SFCreateError, FFileName));
    FTempName = name.data();

    // An existing file keeps its permissions; a new one gets the usual ones.
    const mode_t mode = ::stat(FFileName.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    ::fchmod(FHandle, mode);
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
        ::unlink(FTempName.c_str());
        FTempName.clear();
    }
}

void TAtomicFile::Write(const void* data, std::size_t size)
{
    if (FHandle < 0)
        throw EPlatformError(PlatformMessages::SWriteError);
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
    if (FDirect) {
        const int handle = FHandle;
        FHandle = -1;
        if (::close(handle) != 0)
            throw EPlatformError(PlatformMessages::SWriteError);
        return;
    }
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
    if (::rename(FTempName.c_str(), FFileName.c_str()) != 0) {
        Discard();
        throw EPlatformError(Format(PlatformMessages::SFCreateError, FFileName));
    }
    FTempName.clear();

    // Makes the rename itself last; the file is in place either way.
    const std::string folder = fs::path(FFileName).parent_path().string();
    const int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

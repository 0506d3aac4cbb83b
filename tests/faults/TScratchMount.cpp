/*
 * Mounts a size-limited tmpfs at a folder, read-only if asked, after the process has moved into a
 * mount namespace of its own with private mounts. Mount first unmounts any earlier mount held by
 * the object, and the destructor unmounts the current one. Fill writes a filler file in the
 * mounted folder until the file system reports ENOSPC.
 */
#include "TScratchMount.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

TScratchMount::~TScratchMount()
{
    Unmount();
}

bool TScratchMount::EnterPrivateNamespace(QString& error)
{
    // These are static, so the namespace is entered once per process. A failure is remembered as
    // well, and later calls return the same reason without trying again.
    static bool entered = false;
    static QString failure;
    if (!entered && failure.isEmpty()) {
        // Mounts are made recursively private after unshare so that the tmpfs does not propagate
        // back to the namespace the process came from.
        if (::unshare(CLONE_NEWNS) != 0)
            failure = QString("cannot make a mount namespace of its own (%1)").arg(std::strerror(errno));
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failure = QString("cannot make the mounts private (%1)").arg(std::strerror(errno));
        else
            entered = true;
    }
    error = failure;
    return entered;
}

bool TScratchMount::Mount(const QString& folder, std::uint64_t bytes, bool readOnly)
{
    Unmount();
    if (!EnterPrivateNamespace(FError))
        return false;
    const std::string path = folder.toStdString();
    // For example, 64 * 1024 bytes gives "size=65536,mode=0755".
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    unsigned long flags = MS_NOSUID | MS_NODEV;
    if (readOnly)
        flags |= MS_RDONLY;
    if (::mount("glyphcut-scratch", path.c_str(), "tmpfs", flags, options.c_str()) != 0) {
        FError = QString("cannot mount a tmpfs at %1 (%2)").arg(folder, std::strerror(errno));
        return false;
    }
    FFolder = folder;
    FMounted = true;
    return true;
}

void TScratchMount::Unmount()
{
    if (FMounted)
        ::umount2(FFolder.toStdString().c_str(), MNT_DETACH);
    FMounted = false;
}

bool TScratchMount::Fill()
{
    const std::string name = FFolder.toStdString() + "/filler";
    const int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (handle < 0) {
        FError = QString("cannot create the filler file (%1)").arg(std::strerror(errno));
        return false;
    }
    // Big blocks first, then single bytes for what is left of the last page.
    static const char block[4096] = {};
    // 4096-byte writes continue until one writes nothing or fails. The single-byte pass then uses
    // up the room that is smaller than a block.
    for (std::size_t chunk : {sizeof block, std::size_t(1)}) {
        for (;;) {
            const ssize_t written = ::write(handle, block, chunk);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
        }
    }
    // errno is read before close, which could change it. Only ENOSPC from the last write counts as
    // a full disk.
    const bool full = errno == ENOSPC;
    ::close(handle);
    if (!full)
        FError = QString("filling stopped with %1, not a full disk").arg(std::strerror(errno));
    return full;
}

#pragma once

#include <cstddef>
#include <string>

// The one writer of every file the programs make: the desktop program's
// save, glyphcut-convert's -o and the BMP writer. The rule, decided when the
// file is opened:
//
// - Replace: the target does not exist, or is a plain file with one link that
//   the user owns, and a temporary file can be made beside it. The bytes go
//   to that temporary file (".NAME.XXXXXX", NAME cut short where the whole
//   would pass the folder's name limit, so never longer than the target's
//   name then); Commit puts it in the target's place, with the target's
//   permissions. Until then, and when anything fails, an earlier file keeps
//   its content and the temporary file is removed.
// - In place: a plain file with more than one link, of another owner, or in
//   a folder where no temporary file can be made (but the file may be
//   written) is truncated at the first write (or at Commit) and written,
//   keeping its links, owner and permissions. A failure before any byte is
//   written leaves it as it was; a write that fails part-way leaves what was
//   written.
// - Direct: a pipe, a device or another non-regular target, and a name of
//   an open descriptor (/dev/stdout, /dev/fd/N, /proc/...), is opened and
//   written as it is, never replaced by a plain file.
//
// A symbolic link is written through, a dangling one too: the file it names
// is the target. A read-only target (one the user may not open for writing,
// or one with no write permission at all, which stops root too) is refused
// with "Cannot create file %s", as is a folder or a place where no file can
// be made. Names are taken in full form (ExpandFileName).
class TAtomicFile {
public:
    enum TWriteMode { wmReplace, wmInPlace, wmDirect };

    // "Cannot create file %s" (full path) when no file can be written there.
    explicit TAtomicFile(const std::string& fileName);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // "Stream write error" when the bytes cannot all be written (a full disk,
    // a file-size limit).
    void Write(const void* data, std::size_t size);
    // Flushes the bytes to the disk and puts the file in place; "Stream write
    // error" when the flush fails, "Cannot create file %s" when the rename does.
    void Commit();

    // The full path of the file as it was named.
    const std::string& FileName() const { return FFileName; }
    TWriteMode Mode() const { return FMode; }
    // The temporary file while one is open, else empty.
    const std::string& TemporaryName() const { return FTempName; }

    // From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE first remove
    // the temporary files of every TAtomicFile not yet committed, then end
    // the process as they would have (a signal the process ignores stays
    // ignored). SIGXFSZ is ignored, so that a write past a file-size limit
    // fails as a write ("Stream write error") and the temporary file goes.
    static void RemoveTemporariesOnSignals();

private:
    void OpenReplacement(const std::string& target, const std::string& folder, unsigned mode);
    void Truncate();
    void Discard();

    std::string FFileName;
    std::string FTarget;
    std::string FTempName;
    int FHandle = -1;
    int FTempSlot = -1;
    TWriteMode FMode = wmReplace;
    bool FTruncated = false;
};

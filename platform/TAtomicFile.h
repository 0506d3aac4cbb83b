#pragma once

#include <cstddef>
#include <string>

// Replaces a file as a whole: the bytes go to a temporary file in the same
// folder, which takes the file's place only on Commit. Until then, and when
// anything fails, a file that was there keeps its content; the temporary file
// is removed. A symbolic link is followed, so the file it names is replaced.
// A character device or a pipe is written to directly.
class TAtomicFile {
public:
    // "Cannot create file %s" (full path) when the temporary file cannot be made.
    explicit TAtomicFile(const std::string& fileName);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // "Stream write error" when the bytes cannot all be written.
    void Write(const void* data, std::size_t size);
    // Flushes the bytes to the disk and puts the file in place; "Stream write
    // error" when the flush fails, "Cannot create file %s" when the rename does.
    void Commit();

    // The full path that Commit replaces.
    const std::string& FileName() const { return FFileName; }

private:
    void Discard();

    std::string FFileName;
    std::string FTempName;
    int FHandle = -1;
    bool FDirect = false;
};

#pragma once

#include <QString>

#include <cstdint>

// A small tmpfs of its own at a folder, for full-disk and read-only cases.
// The test process first moves into a mount namespace of its own, so that the
// mount is seen only by it and its children and goes away with them.
class TScratchMount {
public:
    TScratchMount() = default;
    ~TScratchMount();
    TScratchMount(const TScratchMount&) = delete;
    TScratchMount& operator=(const TScratchMount&) = delete;

    // False, with the reason in Error(), when it cannot be set up here
    // (no CAP_SYS_ADMIN, no namespaces, no tmpfs).
    bool Mount(const QString& folder, std::uint64_t bytes, bool readOnly = false);
    void Unmount();

    // Fills the file system up with a filler file until no byte fits.
    bool Fill();

    QString Folder() const { return FFolder; }
    QString Error() const { return FError; }

private:
    static bool EnterPrivateNamespace(QString& error);

    QString FFolder;
    QString FError;
    bool FMounted = false;
};

#pragma once

#include <QString>

// Makes a folder the process's working directory while it lives, and the
// earlier one again after, however the test ends.
class TWorkingDirectory {
public:
    explicit TWorkingDirectory(const QString& folder);
    ~TWorkingDirectory();
    TWorkingDirectory(const TWorkingDirectory&) = delete;
    TWorkingDirectory& operator=(const TWorkingDirectory&) = delete;

    // False when the folder could not be entered (the earlier one stays).
    bool Entered() const { return FEntered; }

private:
    QString FEarlier;
    bool FEntered;
};

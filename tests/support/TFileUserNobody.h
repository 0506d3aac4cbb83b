#pragma once

#include <sys/types.h>

// Files are opened as "nobody" while it lives, when the test runs as root
// (who could open anything); the thread's other rights stay.
class TFileUserNobody {
public:
    static constexpr uid_t NobodyId = 65534;

    explicit TFileUserNobody(bool active = true);
    ~TFileUserNobody();
    TFileUserNobody(const TFileUserNobody&) = delete;
    TFileUserNobody& operator=(const TFileUserNobody&) = delete;

private:
    bool FActive;
};

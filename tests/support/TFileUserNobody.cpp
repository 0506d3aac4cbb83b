/*
 * Sets the filesystem user id to nobody only when running as effective root, and sets it back to
 * root on destruction.
 */
#include "TFileUserNobody.h"

#include <sys/fsuid.h>
#include <unistd.h>

TFileUserNobody::TFileUserNobody(bool active)
    : FActive(active && ::geteuid() == 0)
{
    if (FActive)
        ::setfsuid(NobodyId);
}

TFileUserNobody::~TFileUserNobody()
{
    if (FActive)
        ::setfsuid(0);
}

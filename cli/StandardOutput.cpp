/*
 * Loops until every byte is written, because write may take only part of it; EINTR retries, and an
 * error or a zero count throws the write-error message.
 */
#include "StandardOutput.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"

#include <cerrno>
#include <cstddef>

#include <unistd.h>

void WriteToStandardOutput(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw EPlatformError(PlatformMessages::SWriteError);
        bytes.remove_prefix(std::size_t(written));
    }
}

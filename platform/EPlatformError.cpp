/*
 * Builds the exception by handing the already formatted message to std::runtime_error.
 */
#include "EPlatformError.h"

EPlatformError::EPlatformError(const std::string& message)
    : std::runtime_error(message)
{
}

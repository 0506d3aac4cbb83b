#pragma once

#include <string_view>

// Writes all of bytes to standard output, again after an interruption; a
// failure (a full disk, a closed pipe) throws EPlatformError.
void WriteToStandardOutput(std::string_view bytes);

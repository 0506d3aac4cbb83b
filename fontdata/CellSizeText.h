#pragma once

#include <cstdint>
#include <string>

// A size field's text as a cell size: the integer rules of StrToInt, then
// 0 to 65535, else EPlatformError with FontDataMessages::SCellSizeRange.
// A size of 0 passes; what it means is for the caller to say.
std::uint32_t CellSizeFromText(const std::string& text);

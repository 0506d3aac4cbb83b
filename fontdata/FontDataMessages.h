#pragma once

// The program's own message texts, beside the platform's (PlatformMessages.h).
// "%s" takes one argument (see Format in SysUtils.h).
namespace FontDataMessages {
inline constexpr const char* SCellSizeRange = "'%s' is not a valid cell size: use 0 to 65535";
}

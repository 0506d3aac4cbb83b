#pragma once

// The platform's message texts, used as they stand. "%s" takes one argument
// (see Format in SysUtils.h).
namespace PlatformMessages {
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SDivByZero = "Division by zero";
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SFOpenError = "Cannot open file %s";
inline constexpr const char* SFCreateError = "Cannot create file %s";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SOutOfResources = "Out of system resources";
} // namespace PlatformMessages

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Replaces the first "%s" of a message text with the argument.
std::string Format(std::string_view message, std::string_view argument);

// The platform's string-to-integer conversion. Accepted: any number of leading
// spaces, then an optional "+" or "-" and decimal digits within the signed
// 32-bit range, or "$" and hexadecimal digits (either case) that fit in 32 bits,
// taken as a 32-bit pattern; nothing may follow the digits. Anything else
// throws EPlatformError with "'TEXT' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

// Like StrToInt, false instead of the exception.
bool TryStrToInt(const std::string& text, std::int32_t& value);

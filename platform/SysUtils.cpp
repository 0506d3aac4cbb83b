/*
 * Formats the platform's message texts and converts text to integers. TryStrToInt does the parsing
 * by hand, in a hexadecimal branch after "$" and a decimal branch with an optional sign. StrToInt
 * turns its failure into EPlatformError with the invalid-integer message.
 */
#include "SysUtils.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"

std::string Format(std::string_view message, std::string_view argument)
{
    std::string result(message);
    // Only the first "%s" is replaced; a text without one comes back as it is and the argument is
    // dropped.
    const auto at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, argument);
    return result;
}

bool TryStrToInt(const std::string& text, std::int32_t& value)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    // An empty text, or one made only of spaces, is refused.
    if (i == n)
        return false;

    if (text[i] == '$') {
        ++i;
        if (i == n)
            return false;
        std::uint64_t acc = 0;
        for (; i < n; ++i) {
            const char c = text[i];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = unsigned(c - 'A' + 10);
            else
                return false;
            // Built in 64 bits and refused as soon as it passes 0xFFFFFFFF, so "$FFFFFFFF" is
            // accepted and stored as the bit pattern -1.
            acc = acc * 16 + digit;
            if (acc > 0xFFFFFFFFull)
                return false;
        }
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
        return true;
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    // A lone sign, such as "-", is refused.
    if (i == n)
        return false;
    std::int64_t acc = 0;
    // The negative limit is one larger, so "-2147483648" fits while "2147483648" fails; checking
    // after each digit keeps acc far from 64-bit overflow.
    const std::int64_t limit = negative ? 2147483648ll : 2147483647ll;
    for (; i < n; ++i) {
        const char c = text[i];
        // Any character other than a digit, a trailing space included, makes the whole text
        // invalid.
        if (c < '0' || c > '9')
            return false;
        acc = acc * 10 + (c - '0');
        if (acc > limit)
            return false;
    }
    value = static_cast<std::int32_t>(negative ? -acc : acc);
    return true;
}

std::int32_t StrToInt(const std::string& text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EPlatformError(Format(PlatformMessages::SInvalidInteger, text));
    return value;
}

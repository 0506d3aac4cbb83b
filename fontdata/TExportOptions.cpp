/*
 * Parses the export options given on the command line into the fields of TExportOptions. Arity
 * says whether an option takes a value, and Set checks that value and stores it. Bad numbers,
 * choices and names throw EPlatformError with a message naming the option, its allowed values and
 * what was given. IsIdentifier checks a name against C-style identifier rules, a length cap and a
 * keyword list. FormatName maps each format to the exact word that -f and --format accept.
 */
#include "TExportOptions.h"

#include "EPlatformError.h"
#include "SysUtils.h"

#include <initializer_list>
#include <utility>

namespace {

// The highest Unicode code point, the upper bound of --first.
constexpr std::int32_t MaxCode = 0x10FFFF;

// The integer rules of the size fields, with a range of the option's own.
std::int32_t NumberValue(std::string_view option, std::string_view value, std::int32_t low, std::int32_t high)
{
    std::int32_t number = 0;
    // Both bounds are inclusive, e.g. --rows=0 throws "option '--rows' takes a number from 1 to
    // 65535, not '0'".
    if (!TryStrToInt(std::string(value), number) || number < low || number > high)
        throw EPlatformError("option '" + std::string(option) + "' takes a number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not '" + std::string(value) + "'");
    return number;
}

[[noreturn]] void BadChoice(std::string_view option, std::string_view value, const char* choices)
{
    throw EPlatformError(
        "option '" + std::string(option) + "' takes " + choices + ", not '" + std::string(value) + "'");
}

// The value's choice among the named ones (names as typed, case and all),
// else BadChoice with the list the message gives.
template <typename T>
T Choice(std::string_view option, std::string_view value, std::initializer_list<std::pair<std::string_view, T>> choices,
    const char* list)
{
    // Names are compared exactly, so "Auto" matches no choice of --ink.
    for (const auto& [name, choice] : choices)
        if (value == name)
            return choice;
    // BadChoice never returns, so no value is needed after the loop.
    BadChoice(option, value, list);
}

// Keywords of C, C++ and Pascal (Free Pascal's modes included), lower
// case: Pascal ignores case, so "Begin" is a keyword there too. And the two
// type names the arrays are declared with.
constexpr std::string_view Keywords[] = {"absolute", "alignas", "alignof", "and", "and_eq", "array", "as", "asm",
    "auto", "begin", "bitand", "bitor", "bool", "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t",
    "class", "compl", "complex", "concept", "const", "const_cast", "consteval", "constexpr", "constinit", "constructor",
    "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete", "destructor", "dispose", "div",
    "do", "double", "downto", "dynamic_cast", "else", "end", "enum", "except", "exit", "explicit", "export", "exports",
    "extern", "false", "file", "finalization", "finally", "float", "for", "friend", "function", "goto", "if",
    "implementation", "imaginary", "in", "inherited", "initialization", "inline", "int", "interface", "is", "label",
    "library", "long", "mod", "mutable", "namespace", "new", "nil", "noexcept", "noreturn", "not", "not_eq", "nullptr",
    "object", "of", "on", "operator", "or", "or_eq", "otherwise", "packed", "private", "procedure", "program",
    "property", "protected", "public", "raise", "record", "register", "reinterpret_cast", "repeat", "requires",
    "resourcestring", "restrict", "return", "self", "set", "shl", "short", "shr", "signed", "sizeof", "static",
    "static_assert", "static_cast", "string", "struct", "switch", "template", "then", "this", "thread_local",
    "threadvar", "throw", "to", "true", "try", "type", "typedef", "uint8_t", "byte", "typeid", "typename", "union",
    "unit", "unsigned", "until", "uses", "using", "var", "virtual", "void", "volatile", "wchar_t", "while", "with",
    "xor", "xor_eq"};

} // namespace

bool TExportOptions::IsIdentifier(std::string_view name)
{
    // Rejects the empty name and any name longer than 100 characters before scanning it.
    if (name.empty() || name.size() > 100)
        return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name.front()))
        return false;
    std::string lower;
    for (const char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
        // A lower-case copy lets one keyword list catch any spelling, e.g. "Begin" becomes "begin"
        // and is rejected.
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // A leading "_" and a capital, or two, are the C implementation's.
    if (name.size() >= 2 && name[0] == '_' && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z')))
        return false;
    // A name is accepted only if its lower-case form matches no listed keyword.
    for (const std::string_view keyword : Keywords)
        if (lower == keyword)
            return false;
    return true;
}

// The option column starts at the 24th character, so an added line must keep that indent to stay
// aligned.
const char* const TExportOptions::HelpText
    = "      --name=NAME      identifier in C and Pascal, BDF family name (default:\n"
      "                       the input's file name made into an identifier)\n"
      "      --first=N        code of glyph 0 (default 0); with it, psf gets a\n"
      "                       Unicode table and the comments show the codes\n"
      "      --ink=0|1|auto   the character that is ink, a set bit (default auto:\n"
      "                       the rarer one in the whole font, 1 on a tie)\n"
      "      --layout=rows|columns\n"
      "                       c, pascal: bytes along pixel rows (default), or\n"
      "                       vertical bytes of 8 rows, pages top to bottom\n"
      "      --bit-order=msb|lsb\n"
      "                       c, pascal: the bit of a byte that holds its first\n"
      "                       pixel (default msb)\n"
      "      --rows=N         bmp: cells per column (default: the squarest grid\n"
      "                       without empty cells)\n"
      "      --ascent=N       bdf: pixels above the baseline (default: the height)\n"
      "      --no-preview     c, pascal: no drawing of each glyph in its comment\n";

const char* TExportOptions::FormatName(TExportFormat format)
{
    switch (format) {
    case efGly:
        return "gly";
    case efC:
        return "c";
    case efPascal:
        return "pascal";
    case efBdf:
        return "bdf";
    case efPsf:
        return "psf";
    case efBmp:
        return "bmp";
    }
    // Reached only for a value outside the enum, which gives the empty name.
    return "";
}

// Only the exact spellings below are known; "-f" is the only short form.
TExportOptions::TArity TExportOptions::Arity(std::string_view option)
{
    if (option == "--no-preview")
        return oaFlag;
    if (option == "-f" || option == "--format" || option == "--name" || option == "--first" || option == "--ink"
        || option == "--layout" || option == "--bit-order" || option == "--rows" || option == "--ascent")
        return oaValue;
    return oaUnknown;
}

void TExportOptions::Set(std::string_view option, std::string_view value)
{
    if (option == "-f" || option == "--format") {
        // Tries every format's name in turn, so "-f C" fails because names are lower case.
        for (const TExportFormat format : {efGly, efC, efPascal, efBdf, efPsf, efBmp}) {
            if (value == FormatName(format)) {
                Format = format;
                return;
            }
        }
        BadChoice(option, value, "gly, c, pascal, bdf, psf or bmp");
    } else if (option == "--name") {
        if (!IsIdentifier(value))
            throw EPlatformError(
                "option '--name' takes an identifier of C and Pascal, not '" + std::string(value) + "'");
        Name = std::string(value);
    } else if (option == "--first") {
        // The range 0 to MaxCode fits in 32 bits, so the cast keeps the value; FirstGiven records
        // that --first was given, even --first=0.
        First = std::uint32_t(NumberValue(option, value, 0, MaxCode));
        FirstGiven = true;
    } else if (option == "--ink") {
        Ink = Choice<TInkChoice>(option, value, {{"0", icZero}, {"1", icOne}, {"auto", icAuto}}, "0, 1 or auto");
    } else if (option == "--layout") {
        Layout = Choice<TByteLayout>(option, value, {{"rows", blRows}, {"columns", blColumns}}, "rows or columns");
    } else if (option == "--bit-order") {
        BitOrder = Choice<TBitOrder>(option, value, {{"msb", boMsb}, {"lsb", boLsb}}, "msb or lsb");
    } else if (option == "--rows") {
        // A typed value starts at 1, so the 0 default ("squarest grid") can only be had by leaving
        // --rows out.
        Rows = NumberValue(option, value, 1, 65535);
    } else if (option == "--ascent") {
        // An ascent of 0 is accepted; the -1 default cannot be typed.
        Ascent = NumberValue(option, value, 0, 65535);
    } else if (option == "--no-preview") {
        // The flag ignores its value.
        Preview = false;
    } else {
        // Any option that Arity reports as known needs a branch here, or Set rejects it as
        // unknown.
        throw EPlatformError("unknown option '" + std::string(option) + "'");
    }
}

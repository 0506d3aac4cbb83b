/*
 * Turns a size field's text into a cell size, rejecting anything outside 0 to 65535.
 */
#include "CellSizeText.h"

#include "EPlatformError.h"
#include "FontDataMessages.h"
#include "SysUtils.h"

std::uint32_t CellSizeFromText(const std::string& text)
{
    const std::int32_t value = StrToInt(text);
    if (value < 0 || value > 65535)
        throw EPlatformError(Format(FontDataMessages::SCellSizeRange, text));
    return std::uint32_t(value);
}

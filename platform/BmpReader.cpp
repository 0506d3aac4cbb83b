#include "BmpReader.h"

#include "EPlatformError.h"
#include "PlatformMessages.h"

void TBmpReader::LoadFromFile(const std::string&, TBitmap&)
{
    throw EPlatformError(PlatformMessages::SInvalidBitmap);
}

void TBmpReader::LoadFromBuffer(const std::uint8_t*, std::size_t, TBitmap&)
{
    throw EPlatformError(PlatformMessages::SInvalidBitmap);
}

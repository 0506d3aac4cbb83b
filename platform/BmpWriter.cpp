#include "BmpWriter.h"

std::vector<std::uint8_t> TBmpWriter::Encode(const TBitmap&, bool)
{
    return {};
}

void TBmpWriter::SaveToFile(const std::string&, const TBitmap&, bool)
{
}

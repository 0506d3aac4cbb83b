#pragma once

#include "TBitmap.h"

#include <string>

// Comparing bitmaps byte for byte. Pure C++: the fuzz project uses it too.
namespace TestSupport {

// Same size, pixel format, row length, palette and every byte of every row,
// the padding at the end of a row included.
bool SameBitmap(const TBitmap& a, const TBitmap& b);

// Every row's bytes, padding included, one after the other.
std::string RowBytes(const TBitmap& bitmap);

} // namespace TestSupport

#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBitmap;

// Writes a bitmap as an uncompressed BMP file with a 40-byte info header, in
// its own depth (1, 4, 8, 24 or 32 bits) and colour table. Rows are written
// bottom-up, or top-down (negative height) when asked. An empty bitmap gives
// no bytes at all, which loads back as an empty bitmap.
class TBmpWriter {
public:
    static std::vector<std::uint8_t> Encode(const TBitmap& bitmap, bool topDown = false);
    // Written through TAtomicFile, by its rule: "Cannot create file %s" (full
    // path) when the file cannot be created, "Stream write error" when
    // writing fails part-way.
    static void SaveToFile(const std::string& fileName, const TBitmap& bitmap, bool topDown = false);
};

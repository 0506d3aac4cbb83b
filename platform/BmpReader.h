#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TBitmap;

// Reads Windows and OS/2 bitmap files. On any error it throws EPlatformError
// with the platform's text and leaves the target as it was.
class TBmpReader {
public:
    // "Cannot open file %s" (full path) when the file cannot be opened or is
    // not a regular file; an empty file gives an empty 0 x 0 bitmap.
    static void LoadFromFile(const std::string& fileName, TBitmap& target);
    // The bytes of a whole file.
    static void LoadFromBuffer(const std::uint8_t* data, std::size_t size, TBitmap& target);
};

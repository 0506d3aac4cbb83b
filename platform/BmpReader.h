#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TBitmap;

// Reads Windows and OS/2 bitmap files. On any error it throws EPlatformError
// with the platform's text and leaves the target as it was; a load that
// succeeds replaces the target's content and fires its change notification.
//
// Read: info headers of 12 bytes (OS/2 1.x), 16 to 64 bytes (OS/2 2.x),
// 40, 52, 56, 108 and 124 bytes; 1, 2, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, RLE8, RLE4 and bit fields with any masks. Palette pictures
// keep their depth and colour table (2 bits become 4); 16 bits and bit fields
// give 24 bits, or 32 bits for 32-bit pixels. The pixel data start at
// bfOffBits; a colour table that would reach past it is cut short there.
// RLE pixels that the data skip are index 0, runs past an edge are dropped.
//
// A file is read no further than its picture can need: the rows of an
// uncompressed picture, and of run-length data at most the longest encoding
// of the picture's size (4 bytes per pixel of the padded rows, 2 per row, 2
// for the end mark); more data are ignored. RLE data, 2 bits, 16 bits and
// bit fields are read from a file in pieces of at most 256 KiB, so that a
// load takes the picture's memory and little more.
//
// Errors: "Bitmap image is not valid" for a file that is not a bitmap or
// whose header holds impossible values (also top-down RLE); "Stream read
// error" when the file ends inside its headers, colour table or pixels;
// "Out of system resources", before anything is allocated, when the
// picture would exceed TBitmap::MaxPixelBytes or not fit in memory: its
// pixels may take half of what the process can still get, the least of the
// memory that the system reports available (MemAvailable) and what the
// address-space and data limits (RLIMIT_AS, RLIMIT_DATA) leave. No size
// from a header is trusted before it has been checked against the file.
class TBmpReader {
public:
    // "Cannot open file %s" (full path) when the file cannot be opened or is
    // not a regular file; an empty file gives an empty 0 x 0 bitmap.
    static void LoadFromFile(const std::string& fileName, TBitmap& target);
    // The bytes of a whole file.
    static void LoadFromBuffer(const std::uint8_t* data, std::size_t size, TBitmap& target);
};

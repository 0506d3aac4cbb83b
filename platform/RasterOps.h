#pragma once

#include "TCanvas.h"
#include "TColor.h"

#include <cstdint>

using DWORD = std::uint32_t;

// Raster operations of BitBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020; // the source
inline constexpr DWORD SRCAND = 0x008800C6;  // source AND destination

// The device colours of a surface. The setters return the colour held before.
TColor GetBkColor(HDC dc);
TColor SetBkColor(HDC dc, TColor color);
TColor SetTextColor(HDC dc, TColor color);

// Combines width x height pixels of source, from (sourceX, sourceY), into
// dest at (x, y), cut at both bitmaps' bounds. Between surfaces of different
// depth the pixels are converted first:
// - to one bit per pixel: a source pixel equal to the source's background
//   colour becomes white (1), every other pixel black (0);
// - from one bit per pixel: white (1) becomes the destination's background
//   colour, black (0) its text colour.
// The operation then works on the bits of one-bit destinations and on the
// red, green and blue bytes of all others. Source and dest may be the same
// surface, also overlapping. False, with nothing drawn, for a missing
// surface or an unknown operation.
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

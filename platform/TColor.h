#pragma once

#include <cstdint>

// A colour: red in bits 0-7, green in 8-15, blue in 16-23. The high byte is
// the kind: 0x00 a plain colour, 0x02 palette-relative, 0x80 a system colour
// whose index stands in the low byte (resolved only when used).
using TColor = std::uint32_t;

enum TColorKind { ckPlain, ckPaletteRelative, ckSystem, ckOther };

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;

// Marks a colour as palette-relative; a bitmap's TransparentColor carries it.
inline constexpr TColor clPaletteRelative = 0x02000000;

// What the pixel read gives when it fails or falls outside the picture.
inline constexpr TColor clInvalid = 0xFFFFFFFF;

constexpr TColor RGB(unsigned red, unsigned green, unsigned blue)
{
    return TColor((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr unsigned GetRValue(TColor c)
{
    return c & 0xFF;
}
constexpr unsigned GetGValue(TColor c)
{
    return (c >> 8) & 0xFF;
}
constexpr unsigned GetBValue(TColor c)
{
    return (c >> 16) & 0xFF;
}

TColorKind ColorKind(TColor color);

// The red, green and blue of a colour: system colours through the system
// colour table, the kind byte dropped for the rest.
TColor ColorToRGB(TColor color);

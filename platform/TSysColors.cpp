#include "TSysColors.h"

#include <array>

namespace {

constexpr std::array<TColor, TSysColors::Count> DefaultColors = {
    RGB(0xC0, 0xC0, 0xC0), // scroll bar
    RGB(0x00, 0x80, 0x80), // background
    RGB(0x00, 0x00, 0x80), // active caption
    RGB(0x80, 0x80, 0x80), // inactive caption
    RGB(0xC0, 0xC0, 0xC0), // menu
    RGB(0xFF, 0xFF, 0xFF), // window
    RGB(0x00, 0x00, 0x00), // window frame
    RGB(0x00, 0x00, 0x00), // menu text
    RGB(0x00, 0x00, 0x00), // window text
    RGB(0xFF, 0xFF, 0xFF), // caption text
    RGB(0xC0, 0xC0, 0xC0), // active border
    RGB(0xC0, 0xC0, 0xC0), // inactive border
    RGB(0x80, 0x80, 0x80), // app workspace
    RGB(0x00, 0x00, 0x80), // highlight
    RGB(0xFF, 0xFF, 0xFF), // highlight text
    RGB(0xC0, 0xC0, 0xC0), // button face
    RGB(0x80, 0x80, 0x80), // button shadow
    RGB(0x80, 0x80, 0x80), // grey text
    RGB(0x00, 0x00, 0x00), // button text
    RGB(0xC0, 0xC0, 0xC0), // inactive caption text
    RGB(0xFF, 0xFF, 0xFF), // button highlight
    RGB(0x00, 0x00, 0x00), // 3D dark shadow
    RGB(0xDF, 0xDF, 0xDF), // 3D light
    RGB(0x00, 0x00, 0x00), // info text
    RGB(0xFF, 0xFF, 0xE1), // info background
    RGB(0xB5, 0xB5, 0xB5), // (unused)
    RGB(0x00, 0x00, 0xFF), // hot light
    RGB(0x00, 0x00, 0x80), // gradient active caption
    RGB(0x80, 0x80, 0x80), // gradient inactive caption
    RGB(0x00, 0x00, 0x80), // menu highlight
    RGB(0xC0, 0xC0, 0xC0), // menu bar
};

std::array<TColor, TSysColors::Count> Colors = DefaultColors;

} // namespace

TColor TSysColors::Get(int index)
{
    if (index < 0 || index >= Count)
        return clBlack;
    return Colors[std::size_t(index)];
}

void TSysColors::Set(int index, TColor rgb)
{
    if (index >= 0 && index < Count)
        Colors[std::size_t(index)] = rgb & 0xFFFFFF;
}

void TSysColors::Reset()
{
    Colors = DefaultColors;
}

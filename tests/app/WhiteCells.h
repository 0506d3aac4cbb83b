#pragma once

#include "TBitmap.h"
#include "TColor.h"

// A true-colour sheet of columns x rows white cells of 8 x 16, for a test to
// mark its glyphs in.
inline void FillWhiteCells(TBitmap& sheet, int columns, int rows)
{
    sheet.SetPixelFormat(pf24bit);
    sheet.SetSize(columns * 8, rows * 16);
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.SetPixel(x, y, clWhite);
}

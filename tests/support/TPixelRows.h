/*
 * Converts between bitmaps and rows of colour letters through one table, searched in order by
 * letter or by colour. It also converts between those rows and a single string joined with '/', so
 * tests can state and compare small pictures as text.
 */
#pragma once

#include "TBitmap.h"
#include "TColor.h"

#include <initializer_list>
#include <string>
#include <vector>

// Small pictures written as rows of letters, one letter a pixel:
// K black, W white, R red, G green, B blue, Y yellow, A aqua, M magenta,
// N navy, S silver, T the blue-grey 132,140,189. Any other colour reads '?'.
class TPixelRows {
public:
    static TColor ColorOf(char letter)
    {
        // A letter that is not in the table gives clInvalid.
        for (const auto& entry : Table())
            if (entry.Letter == letter)
                return entry.Color;
        return clInvalid;
    }

    static char LetterOf(TColor color)
    {
        for (const auto& entry : Table())
            if (entry.Color == (color & 0xFFFFFF))
                return entry.Letter;
        return '?';
    }

    static void Fill(TBitmap& bitmap, const std::vector<std::string>& rows, TPixelFormat format = pf24bit)
    {
        bitmap.SetPixelFormat(format);
        // The width comes from the first row alone. An empty list gives a bitmap 0 by 0.
        bitmap.SetSize(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
        for (int y = 0; y < int(rows.size()); ++y)
            for (int x = 0; x < int(rows[std::size_t(y)].size()); ++x)
                bitmap.SetPixel(x, y, ColorOf(rows[std::size_t(y)][std::size_t(x)]));
    }

    static std::vector<std::string> Read(const TBitmap& bitmap)
    {
        std::vector<std::string> rows;
        for (int y = 0; y < bitmap.Height(); ++y) {
            std::string row;
            for (int x = 0; x < bitmap.Width(); ++x)
                row += LetterOf(bitmap.Pixel(x, y));
            rows.push_back(row);
        }
        return rows;
    }

    // The rows joined with '/', for readable comparisons.
    static std::string Text(const std::vector<std::string>& rows)
    {
        std::string text;
        for (const auto& row : rows)
            text += (text.empty() ? "" : "/") + row;
        return text;
    }

    static std::vector<std::string> Rows(const std::string& text)
    {
        std::vector<std::string> rows;
        std::string row;
        for (char c : text) {
            if (c == '/') {
                rows.push_back(row);
                row.clear();
            } else {
                row += c;
            }
        }
        // An empty text gives no rows. "AB/" gives "AB" and an empty row, because each '/' ends
        // one row and the last row is added after the loop.
        if (!text.empty())
            rows.push_back(row);
        return rows;
    }

private:
    struct TEntry {
        char Letter;
        TColor Color;
    };

    // The table is built anew on every lookup. Each letter and each colour appears once, so both
    // searches have a single answer.
    static std::vector<TEntry> Table()
    {
        return {{'K', RGB(0, 0, 0)}, {'W', RGB(255, 255, 255)}, {'R', RGB(255, 0, 0)}, {'G', RGB(0, 255, 0)},
            {'B', RGB(0, 0, 255)}, {'Y', RGB(255, 255, 0)}, {'A', RGB(0, 255, 255)}, {'M', RGB(255, 0, 255)},
            {'N', RGB(0, 0, 128)}, {'S', RGB(192, 192, 192)}, {'T', RGB(132, 140, 189)}};
    }
};

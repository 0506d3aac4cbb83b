// Draws the program's pictures: the main icon (and its larger and smaller
// PNG forms for the desktop's icon theme), the about box's tile and its logo. Run it as `makeresources OUTDIR`; the
// files it writes are kept in the repository and embedded from there, so a build never depends on this run. Everything
// is deterministic: the same program writes the same bytes.

#include "BmpWriter.h"
#include "TBitmap.h"
#include "TPackedRow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small generator with a fixed sequence, so the pictures never change
// between compilers or library versions.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed)
        : FState(seed ? seed : 1)
    {
    }
    std::uint32_t Next()
    {
        FState ^= FState << 13;
        FState ^= FState >> 17;
        FState ^= FState << 5;
        return FState;
    }
    double Unit() { return double(Next() >> 8) / double(1u << 24); }

private:
    std::uint32_t FState;
};

void Put16(Bytes& out, unsigned v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutBE32(Bytes& out, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

bool WriteFile(const std::string& name, const Bytes& bytes)
{
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "makeresources: cannot write %s\n", name.c_str());
        return false;
    }
    return true;
}

void MakeIndexed(TBitmap& bitmap, int width, int height, TPixelFormat format, const std::vector<TColor>& palette)
{
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    bitmap.SetPalette(palette);
}

// ---------------------------------------------------------------- the tile

constexpr int TileSize = 128;
constexpr int ShadeCount = 10;
constexpr int CommonShade = 5;

// Ten greyish blues, dark to light. The sixth is the common ground colour
// that the form names as the tile's transparent colour.
const std::array<TColor, ShadeCount> TileShades = {
    RGB(115, 123, 181),
    RGB(118, 126, 183),
    RGB(122, 130, 184),
    RGB(125, 133, 186),
    RGB(129, 137, 187),
    RGB(132, 140, 189),
    RGB(136, 144, 191),
    RGB(140, 148, 193),
    RGB(144, 152, 196),
    RGB(148, 156, 198),
};

// Share of the pixels per shade, in per mille; the ground shade takes a third.
const std::array<int, ShadeCount> ShadeShare = {25, 45, 70, 95, 125, 334, 125, 85, 60, 36};

// Value noise on a lattice that wraps around: lattice point n equals point 0,
// so the field, and every picture made from it, repeats every TileSize pixels.
class TWrappedNoise {
public:
    TWrappedNoise(int cells, TRandom& random)
        : FCells(cells)
        , FValues(std::size_t(cells) * cells)
    {
        for (double& v : FValues)
            v = random.Unit();
    }
    double At(double x, double y) const
    {
        const double cell = double(TileSize) / FCells;
        const double gx = x / cell, gy = y / cell;
        const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
        const double fx = Smooth(gx - ix), fy = Smooth(gy - iy);
        const double a = Value(ix, iy), b = Value(ix + 1, iy);
        const double c = Value(ix, iy + 1), d = Value(ix + 1, iy + 1);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }

private:
    static double Smooth(double t) { return t * t * (3 - 2 * t); }
    double Value(int i, int j) const
    {
        i = ((i % FCells) + FCells) % FCells;
        j = ((j % FCells) + FCells) % FCells;
        return FValues[std::size_t(j) * FCells + i];
    }
    int FCells;
    std::vector<double> FValues;
};

// Shade indices, row 0 at the top.
std::vector<int> TileShadeMap()
{
    TRandom random(0x6C797068);
    const std::array<int, 4> cells = {4, 8, 16, 32};
    const std::array<double, 4> weights = {1.0, 0.55, 0.35, 0.22};
    std::vector<TWrappedNoise> octaves;
    for (int c : cells)
        octaves.emplace_back(c, random);

    const int count = TileSize * TileSize;
    std::vector<double> field(count);
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x) {
            double v = 0;
            for (std::size_t o = 0; o < octaves.size(); ++o)
                v += weights[o] * octaves[o].At(x, y);
            field[y * TileSize + x] = v;
        }

    // Shades by rank, so each takes its share of the pixels exactly.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return field[a] < field[b]; });
    std::vector<int> shade(count);
    int rank = 0;
    for (int s = 0; s < ShadeCount; ++s) {
        const int end = s == ShadeCount - 1 ? count : rank + ShadeShare[s] * count / 1000;
        for (; rank < end; ++rank)
            shade[order[rank]] = s;
    }

    // Turn the pattern (it wraps, so turning keeps it seamless) until the
    // bottom-left pixel lies inside a patch of the ground shade.
    int bestX = 0, bestY = 0, bestPatch = -1;
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x) {
            int patch = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int px = (x + dx + TileSize) % TileSize, py = (y + dy + TileSize) % TileSize;
                    patch += shade[py * TileSize + px] == CommonShade;
                }
            if (patch > bestPatch) {
                bestPatch = patch;
                bestX = x;
                bestY = y;
            }
        }
    std::vector<int> turned(count);
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x) {
            const int sx = (x + bestX) % TileSize;
            const int sy = (y + bestY + 1) % TileSize;
            turned[y * TileSize + x] = shade[sy * TileSize + sx];
        }
    return turned;
}

void MakeTile(TBitmap& tile)
{
    std::vector<TColor> palette(256, clBlack);
    std::copy(TileShades.begin(), TileShades.end(), palette.begin());
    MakeIndexed(tile, TileSize, TileSize, pf8bit, palette);
    const std::vector<int> shade = TileShadeMap();
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            tile.ScanLine(y)[x] = std::uint8_t(shade[y * TileSize + x]);
}

// ---------------------------------------------------------------- the logo

constexpr int LogoWidth = 130;
constexpr int LogoHeight = 75;
constexpr int GroundEntries = 192; // entries 0..191: the diagonal ground
constexpr int GlowEntries = 64;    // entries 192..255: the lettering

using TGlyph = std::array<const char*, 7>;

const TGlyph& LetterGlyph(char c)
{
    static const TGlyph G = {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."};
    static const TGlyph L = {"#....", "#....", "#....", "#....", "#....", "#....", "#####"};
    static const TGlyph Y = {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."};
    static const TGlyph P = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};
    static const TGlyph H = {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
    static const TGlyph C = {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."};
    static const TGlyph U = {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
    static const TGlyph T = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
    switch (c) {
    case 'G':
        return G;
    case 'L':
        return L;
    case 'Y':
        return Y;
    case 'P':
        return P;
    case 'H':
        return H;
    case 'C':
        return C;
    case 'U':
        return U;
    default:
        return T;
    }
}

const std::array<const char*, 5>& BitGlyph(char c)
{
    static const std::array<const char*, 5> Zero = {".#.", "#.#", "#.#", "#.#", ".#."};
    static const std::array<const char*, 5> One = {".#.", "##.", ".#.", ".#.", "###"};
    return c == '0' ? Zero : One;
}

TColor Mix(TColor a, TColor b, double t)
{
    auto lerp = [t](unsigned x, unsigned y) { return unsigned(std::lround(x + (double(y) - x) * t)); };
    return RGB(lerp(GetRValue(a), GetRValue(b)), lerp(GetGValue(a), GetGValue(b)), lerp(GetBValue(a), GetBValue(b)));
}

void MakeLogo(TBitmap& logo)
{
    std::vector<TColor> palette;
    for (int i = 0; i < GroundEntries; ++i) {
        const double t = double(i) / (GroundEntries - 1);
        palette.push_back(t < 0.5 ? Mix(RGB(14, 20, 64), RGB(34, 62, 140), t * 2)
                                  : Mix(RGB(34, 62, 140), RGB(70, 128, 196), t * 2 - 1));
    }
    for (int i = 0; i < GlowEntries; ++i) {
        const double t = double(i) / (GlowEntries - 1);
        palette.push_back(t < 0.5 ? Mix(RGB(250, 128, 24), RGB(255, 214, 60), t * 2)
                                  : Mix(RGB(255, 214, 60), RGB(255, 255, 224), t * 2 - 1));
    }
    MakeIndexed(logo, LogoWidth, LogoHeight, pf8bit, palette);

    // The ground: a diagonal ramp over every ground entry, corner to corner.
    const int span = (LogoWidth - 1) + 2 * (LogoHeight - 1);
    for (int y = 0; y < LogoHeight; ++y)
        for (int x = 0; x < LogoWidth; ++x)
            logo.ScanLine(y)[x] = std::uint8_t((x + 2 * y) * (GroundEntries - 1) / span);

    // The lettering runs from orange at the left to pale yellow at the right;
    // the rule under it is the same ramp, two columns per entry.
    auto glow = [](int x) { return std::uint8_t(GroundEntries + std::clamp((x - 1) / 2, 0, GlowEntries - 1)); };
    auto plot = [&](int x, int y, std::uint8_t index) {
        if (x >= 0 && y >= 0 && x < LogoWidth && y < LogoHeight)
            logo.ScanLine(y)[x] = index;
    };

    const std::string title = "GLYPHCUT";
    const int sx = 2, sy = 3, gap = 3;
    const int titleWidth = int(title.size()) * 5 * sx + int(title.size() - 1) * gap;
    const int tx = (LogoWidth - titleWidth) / 2, ty = 11;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < title.size(); ++i) {
            const TGlyph& glyph = LetterGlyph(title[i]);
            const int gx = tx + int(i) * (5 * sx + gap);
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (glyph[row][col] != '#')
                        continue;
                    for (int dy = 0; dy < sy; ++dy)
                        for (int dx = 0; dx < sx; ++dx) {
                            const int x = gx + col * sx + dx, y = ty + row * sy + dy;
                            if (pass == 0)
                                plot(x + 1, y + 1, 0);
                            else
                                plot(x, y, glow(x));
                        }
                }
        }

    const int ruleY = ty + 7 * sy + 5;
    for (int y = ruleY; y < ruleY + 2; ++y)
        for (int x = 1; x < LogoWidth - 1; ++x)
            plot(x, y, glow(x));

    // A row of font data under the rule: what the program writes.
    const std::string bits = "0110 1001 1111";
    const int bitsWidth = int(bits.size()) * 8 - 2;
    const int bx = (LogoWidth - bitsWidth) / 2, by = ruleY + 9;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i] == ' ')
            continue;
        const auto& glyph = BitGlyph(bits[i]);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row][col] == '#')
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const int x = bx + int(i) * 8 + col * 2 + dx, y = by + row * 2 + dy;
                            plot(x, y, glow(x));
                        }
    }
}

// ---------------------------------------------------------------- the icon

constexpr int IconSize = 32;

// The classic sixteen colours, in their usual order.
const std::vector<TColor> IconPalette = {
    0x000000,
    0x000080,
    0x008000,
    0x008080,
    0x800000,
    0x800080,
    0x808000,
    0x808080,
    0xC0C0C0,
    0x0000FF,
    0x00FF00,
    0x00FFFF,
    0xFF0000,
    0xFF00FF,
    0xFFFF00,
    0xFFFFFF,
};
enum {
    icBlack = 0,
    icMaroon = 1,
    icGray = 7,
    icSilver = 8,
    icRed = 9,
    icYellow = 11,
    icNavy = 4,
    icBlue = 12,
    icWhite = 15
};

struct TIcon {
    TBitmap Colors;                // 4 bits per pixel
    std::vector<bool> Transparent; // row 0 at the top
};

// A sheet of glyph cells with a "G" set in them and a red cut across the
// corner: a bitmap font being taken apart.
void MakeIcon(TIcon& icon)
{
    MakeIndexed(icon.Colors, IconSize, IconSize, pf4bit, IconPalette);
    icon.Transparent.assign(IconSize * IconSize, true);
    auto set = [&](int x, int y, int index) {
        if (x < 0 || y < 0 || x >= IconSize || y >= IconSize)
            return;
        TPackedRow<4>::Set(icon.Colors.ScanLine(y), std::size_t(x), unsigned(index));
        icon.Transparent[y * IconSize + x] = false;
    };

    // The sheet: white with a grid of 4-pixel cells, a dark frame and a shadow.
    for (int y = 1; y <= 28; ++y)
        for (int x = 1; x <= 28; ++x) {
            const bool frame = x == 1 || y == 1 || x == 28 || y == 28;
            const bool grid = (x - 1) % 3 == 0 || (y - 1) % 3 == 0;
            set(x, y, frame ? icNavy : grid ? icSilver : icWhite);
        }
    for (int i = 3; i <= 29; ++i) {
        set(29, i, icGray);
        set(i, 29, icGray);
    }

    // The glyph: cells of 3 pixels (2 ink, 1 grid), 7 by 9 cells.
    static const std::array<const char*, 9> glyph = {
        "..###..",
        ".#...#.",
        "#.....#",
        "#......",
        "#..####",
        "#.....#",
        "#.....#",
        ".#...#.",
        "..####.",
    };
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 7; ++col)
            if (glyph[row][col] == '#')
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        set(2 + 3 * (col + 1) + dx, 2 + 3 * row + dy, icBlue);

    // The cut: a red and yellow blade across the bottom-right corner.
    for (int i = 0; i < 14; ++i) {
        const int x = 17 + i, y = 30 - i;
        set(x, y, icMaroon);
        set(x, y - 1, icRed);
        set(x + 1, y - 1, icRed);
        set(x + 1, y - 2, icYellow);
    }
    set(31, 16, icBlack);
    set(30, 16, icMaroon);
}

// ---------------------------------------------------------------- encoders

// A Windows icon file with one 32 x 32 image in 16 colours and its mask.
Bytes EncodeIco(const TIcon& icon)
{
    const TBitmap& colors = icon.Colors;
    const std::uint32_t xorStride = std::uint32_t(colors.BytesPerLine());
    const std::uint32_t andStride = 4;
    const std::uint32_t image = 40 + 16 * 4 + (xorStride + andStride) * IconSize;
    Bytes out;
    Put16(out, 0);
    Put16(out, 1); // an icon
    Put16(out, 1); // one image
    out.push_back(IconSize);
    out.push_back(IconSize);
    out.push_back(16);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, image);
    Put32(out, 6 + 16);
    Put32(out, 40);
    Put32(out, IconSize);
    Put32(out, IconSize * 2); // colour rows and mask rows
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);
    Put32(out, (xorStride + andStride) * IconSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, 0);
    for (TColor c : colors.Palette()) {
        out.push_back(std::uint8_t(GetBValue(c)));
        out.push_back(std::uint8_t(GetGValue(c)));
        out.push_back(std::uint8_t(GetRValue(c)));
        out.push_back(0);
    }
    for (int y = IconSize - 1; y >= 0; --y)
        out.insert(out.end(), colors.ScanLine(y), colors.ScanLine(y) + xorStride);
    for (int y = IconSize - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        out.resize(start + andStride, 0);
        for (int x = 0; x < IconSize; ++x)
            if (icon.Transparent[y * IconSize + x])
                TPackedRow<1>::Set(out.data() + start, std::size_t(x), 1);
    }
    return out;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data)
{
    PutBE32(out, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, Crc32(body.data(), body.size()));
}

// ---------------------------------------------------------------- the icon sizes

// Straight (not premultiplied) RGBA, row 0 at the top; a clear pixel is 0, 0, 0, 0.
struct TRgbaImage {
    int Width = 0;
    int Height = 0;
    Bytes Pixels;
};

TRgbaImage IconRgba(const TIcon& icon)
{
    TRgbaImage image{IconSize, IconSize, {}};
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x) {
            const TColor c = icon.Colors.Pixel(x, y);
            const bool clear = icon.Transparent[y * IconSize + x];
            image.Pixels.push_back(clear ? 0 : std::uint8_t(GetRValue(c)));
            image.Pixels.push_back(clear ? 0 : std::uint8_t(GetGValue(c)));
            image.Pixels.push_back(clear ? 0 : std::uint8_t(GetBValue(c)));
            image.Pixels.push_back(clear ? 0 : 255);
        }
    return image;
}

// Every pixel as a factor x factor square: the larger icons keep the crisp
// pixel design of the 32 x 32 one.
TRgbaImage ScaleUp(const TRgbaImage& source, int factor)
{
    TRgbaImage image{source.Width * factor, source.Height * factor, {}};
    image.Pixels.reserve(std::size_t(image.Width) * image.Height * 4);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::size_t at = (std::size_t(y / factor) * source.Width + std::size_t(x / factor)) * 4;
            image.Pixels.insert(image.Pixels.end(), source.Pixels.begin() + std::ptrdiff_t(at),
                source.Pixels.begin() + std::ptrdiff_t(at + 4));
        }
    return image;
}

// Each 2 x 2 square becomes one pixel, colours weighted by their opacity, so
// that clear pixels (black in their colour bytes) do not darken the edge.
TRgbaImage Halve(const TRgbaImage& source)
{
    TRgbaImage image{source.Width / 2, source.Height / 2, {}};
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            unsigned sum[3] = {0, 0, 0};
            unsigned alpha = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::size_t at = (std::size_t(2 * y + dy) * source.Width + std::size_t(2 * x + dx)) * 4;
                    const unsigned a = source.Pixels[at + 3];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += source.Pixels[at + std::size_t(c)] * a;
                    alpha += a;
                }
            for (int c = 0; c < 3; ++c)
                image.Pixels.push_back(alpha ? std::uint8_t((sum[c] + alpha / 2) / alpha) : 0);
            image.Pixels.push_back(std::uint8_t((alpha + 2) / 4));
        }
    return image;
}

// The sizes that desktops ask an icon theme for, beside the 32 x 32 icon.
struct TIconSize {
    int Size;
    TRgbaImage (*Draw)(const TRgbaImage& icon32);
};
const std::array<TIconSize, 5> ThemeSizes = {{
    {16, [](const TRgbaImage& i) { return Halve(i); }},
    {48, [](const TRgbaImage& i) { return Halve(ScaleUp(i, 3)); }},
    {64, [](const TRgbaImage& i) { return ScaleUp(i, 2); }},
    {128, [](const TRgbaImage& i) { return ScaleUp(i, 4); }},
    {256, [](const TRgbaImage& i) { return ScaleUp(i, 8); }},
}};

// ---------------------------------------------------------------- PNG

// Deflate with the fixed codes and matches at one pixel back or one row
// back only: enough for pictures made of flat runs and repeated rows.
class TDeflater {
public:
    explicit TDeflater(std::size_t rowBytes)
        : FRowBytes(rowBytes)
    {
    }

    Bytes Deflate(const Bytes& raw)
    {
        FOut.clear();
        FBits = 0;
        FBitCount = 0;
        PutBits(1, 1); // the last block
        PutBits(1, 2); // fixed codes
        for (std::size_t pos = 0; pos < raw.size();) {
            std::size_t best = 0, bestDistance = 0;
            for (std::size_t distance : {std::size_t(4), FRowBytes}) {
                if (distance > pos || distance > 32768)
                    continue;
                std::size_t n = 0;
                while (n < 258 && pos + n < raw.size() && raw[pos + n] == raw[pos + n - distance])
                    ++n;
                if (n > best) {
                    best = n;
                    bestDistance = distance;
                }
            }
            if (best >= 3) {
                PutLength(best);
                PutDistance(bestDistance);
                pos += best;
            } else {
                PutSymbol(raw[pos]);
                ++pos;
            }
        }
        PutSymbol(256);
        if (FBitCount)
            FOut.push_back(std::uint8_t(FBits));
        return FOut;
    }

private:
    void PutBits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            FBits |= ((value >> i) & 1u) << FBitCount;
            if (++FBitCount == 8) {
                FOut.push_back(std::uint8_t(FBits));
                FBits = 0;
                FBitCount = 0;
            }
        }
    }
    // Huffman codes go out from their top bit down.
    void PutCode(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            PutBits((code >> i) & 1u, 1);
    }
    void PutSymbol(unsigned symbol)
    {
        if (symbol < 144)
            PutCode(0x30 + symbol, 8);
        else if (symbol < 256)
            PutCode(0x190 + symbol - 144, 9);
        else if (symbol < 280)
            PutCode(symbol - 256, 7);
        else
            PutCode(0xC0 + symbol - 280, 8);
    }
    void PutLength(std::size_t length)
    {
        static const std::array<unsigned, 29> base = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43,
            51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const std::array<int, 29> extra
            = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        std::size_t code = base.size() - 1;
        while (base[code] > length)
            --code;
        PutSymbol(257 + unsigned(code));
        PutBits(std::uint32_t(length - base[code]), extra[code]);
    }
    void PutDistance(std::size_t distance)
    {
        static const std::array<unsigned, 30> base = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257,
            385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        std::size_t code = base.size() - 1;
        while (base[code] > distance)
            --code;
        PutCode(std::uint32_t(code), 5);
        PutBits(std::uint32_t(distance - base[code]), code < 4 ? 0 : int(code / 2 - 1));
    }

    std::size_t FRowBytes;
    Bytes FOut;
    std::uint32_t FBits = 0;
    int FBitCount = 0;
};

// Stored blocks, no compression: how the 32 x 32 icon has always been kept.
Bytes Store(const Bytes& raw)
{
    Bytes z;
    for (std::size_t pos = 0; pos < raw.size();) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        Put16(z, unsigned(n));
        Put16(z, unsigned(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    }
    return z;
}

// A true-colour PNG with alpha, rows unfiltered.
Bytes EncodePng(const TRgbaImage& image, bool compress)
{
    const std::size_t rowBytes = 1 + std::size_t(image.Width) * 4;
    Bytes raw;
    raw.reserve(rowBytes * std::size_t(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        raw.push_back(0); // no filter
        const auto row = image.Pixels.begin() + std::ptrdiff_t(std::size_t(y) * image.Width * 4);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(image.Width) * 4);
    }
    Bytes z = {0x78, 0x01};
    const Bytes data = compress ? TDeflater(rowBytes).Deflate(raw) : Store(raw);
    z.insert(z.end(), data.begin(), data.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);

    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    PutBE32(header, std::uint32_t(image.Width));
    PutBE32(header, std::uint32_t(image.Height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

bool AllEntriesUsed(const TBitmap& bitmap)
{
    std::vector<bool> used(bitmap.Palette().size(), false);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            used[bitmap.ScanLine(y)[x]] = true;
    return std::all_of(used.begin(), used.end(), [](bool u) { return u; });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeresources OUTDIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";

    TBitmap tile, logo;
    TIcon icon;
    MakeTile(tile);
    MakeLogo(logo);
    MakeIcon(icon);
    if (!AllEntriesUsed(logo)) {
        std::fprintf(stderr, "makeresources: the logo leaves colour entries unused\n");
        return 1;
    }
    const bool ok = WriteFile(dir + "tile.bmp", TBmpWriter::Encode(tile))
        && WriteFile(dir + "logo.bmp", TBmpWriter::Encode(logo)) && WriteFile(dir + "glyphcut.ico", EncodeIco(icon))
        && WriteFile(dir + "glyphcut.png", EncodePng(IconRgba(icon), false));
    if (!ok)
        return 1;
    for (const TIconSize& size : ThemeSizes) {
        const std::string name = dir + "glyphcut-" + std::to_string(size.Size) + ".png";
        if (!WriteFile(name, EncodePng(size.Draw(IconRgba(icon)), true)))
            return 1;
    }
    return 0;
}

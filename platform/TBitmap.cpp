#include "TBitmap.h"

#include "BmpReader.h"
#include "BmpWriter.h"
#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "TCanvas.h"
#include "TSysColors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

unsigned NextPaletteHandle = 1;

std::vector<TColor> DefaultPalette(TPixelFormat format)
{
    std::vector<TColor> palette;
    switch (format) {
    case pf1bit:
        palette = {clBlack, clWhite};
        break;
    case pf4bit:
        palette = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                   0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        break;
    case pf8bit:
        for (unsigned b = 0; b < 6; ++b)
            for (unsigned g = 0; g < 6; ++g)
                for (unsigned r = 0; r < 6; ++r)
                    palette.push_back(RGB(r * 51, g * 51, b * 51));
        for (unsigned i = 0; palette.size() < 256; ++i) {
            const unsigned v = 8 + i * 6;
            palette.push_back(RGB(v, v, v));
        }
        break;
    default:
        break;
    }
    return palette;
}

bool IsPaletteFormat(TPixelFormat format)
{
    return format == pf1bit || format == pf4bit || format == pf8bit;
}

unsigned ReadIndex(const std::uint8_t* row, int x, TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case pf4bit:
        return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    default:
        return row[x];
    }
}

void WriteIndex(std::uint8_t* row, int x, TPixelFormat format, unsigned index)
{
    switch (format) {
    case pf1bit: {
        const std::uint8_t bit = std::uint8_t(0x80u >> (x & 7));
        if (index & 1)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= std::uint8_t(~bit);
        break;
    }
    case pf4bit:
        if (x & 1)
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0xF0) | (index & 0x0F));
        else
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default:
        row[x] = std::uint8_t(index);
        break;
    }
}

} // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->FWidth = FWidth;
    copy->FHeight = FHeight;
    copy->FPixelFormat = FPixelFormat;
    copy->FStride = FStride;
    copy->FPixels = FPixels;
    copy->FPalette = FPalette;
    copy->FPaletteHandle = FPaletteHandle;
    copy->FTransparentColor = FTransparentColor;
    copy->FTransparentSet = FTransparentSet;
    return copy;
}

int TBitmap::BitsPerPixel(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf24bit:
        return 24;
    case pf32bit:
        return 32;
    }
    return 24;
}

std::size_t TBitmap::StrideFor(int width, TPixelFormat format)
{
    const std::uint64_t bits = std::uint64_t(width < 0 ? 0 : width) * unsigned(BitsPerPixel(format));
    return std::size_t(((bits + 31) / 32) * 4);
}

void TBitmap::Reallocate(int width, int height, TPixelFormat format, bool keep)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t stride = StrideFor(width, format);
    if (height != 0 && stride > MaxPixelBytes / std::size_t(height))
        throw EPlatformError(PlatformMessages::SOutOfResources);
    TPixelBytes pixels;
    try {
        pixels.assign(stride * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        throw EPlatformError(PlatformMessages::SOutOfResources);
    }
    if (keep && format == FPixelFormat) {
        const int rows = std::min(height, FHeight);
        const std::size_t bytes = std::min(stride, FStride);
        for (int y = 0; y < rows; ++y)
            std::memcpy(pixels.data() + std::size_t(y) * stride, ScanLine(y), bytes);
    }
    FPixels.swap(pixels);
    FWidth = width;
    FHeight = height;
    FStride = stride;
    if (format != FPixelFormat || (IsPaletteFormat(format) && FPalette.empty())) {
        FPixelFormat = format;
        FPalette = DefaultPalette(format);
        if (FPalette.empty())
            FPaletteHandle = 0;
        else
            NewPaletteHandle();
    }
}

void TBitmap::SetWidth(int width)
{
    SetSize(width, FHeight);
}

void TBitmap::SetHeight(int height)
{
    SetSize(FWidth, height);
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    Reallocate(width, height, FPixelFormat, true);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == FPixelFormat)
        return;
    TBitmap target;
    target.FPixelFormat = format;
    const bool keepIndices = IsPaletteFormat(FPixelFormat) && IsPaletteFormat(format)
        && BitsPerPixel(format) > BitsPerPixel(FPixelFormat);
    if (keepIndices) {
        target.FPalette = FPalette;
        target.NewPaletteHandle();
    }
    target.Reallocate(FWidth, FHeight, format, false);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* src = ScanLine(y);
        for (int x = 0; x < FWidth; ++x) {
            if (keepIndices)
                WriteIndex(target.ScanLine(y), x, format, ReadIndex(src, x, FPixelFormat));
            else
                target.SetPixel(x, y, Pixel(x, y));
        }
    }
    FPixels.swap(target.FPixels);
    FStride = target.FStride;
    FPixelFormat = format;
    FPalette.swap(target.FPalette);
    FPaletteHandle = target.FPaletteHandle;
    Changed();
}

void TBitmap::SetMonochrome(bool value)
{
    if (value == Monochrome())
        return;
    SetPixelFormat(value ? pf1bit : pf24bit);
}

void TBitmap::SetPalette(const std::vector<TColor>& palette)
{
    if (!IsPaletteFormat(FPixelFormat))
        return;
    FPalette.clear();
    const std::size_t limit = std::size_t(1) << BitsPerPixel(FPixelFormat);
    for (std::size_t i = 0; i < palette.size() && i < limit; ++i)
        FPalette.push_back(palette[i] & 0xFFFFFF);
    if (FPalette.empty())
        FPaletteHandle = 0;
    else
        NewPaletteHandle();
    Changed();
}

void TBitmap::NewPaletteHandle()
{
    FPaletteHandle = NextPaletteHandle++;
    if (NextPaletteHandle == 0)
        NextPaletteHandle = 1;
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentSet)
        return ColorToRGB(FTransparentColor) | clPaletteRelative;
    if (FPixelFormat == pf1bit)
        return clWhite | clPaletteRelative;
    return Pixel(0, FHeight - 1) | clPaletteRelative;
}

void TBitmap::SetTransparentColor(TColor color)
{
    FTransparentColor = color;
    FTransparentSet = true;
    Changed();
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return clInvalid;
    const std::uint8_t* row = ScanLine(y);
    switch (FPixelFormat) {
    case pf24bit: {
        const std::uint8_t* p = row + std::size_t(x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
    case pf32bit: {
        const std::uint8_t* p = row + std::size_t(x) * 4;
        return RGB(p[2], p[1], p[0]);
    }
    default: {
        const unsigned index = ReadIndex(row, x, FPixelFormat);
        return index < FPalette.size() ? FPalette[index] : clBlack;
    }
    }
}

std::uint8_t TBitmap::NearestIndex(TColor rgb) const
{
    unsigned best = 0;
    long bestDistance = -1;
    for (unsigned i = 0; i < FPalette.size(); ++i) {
        const long dr = long(GetRValue(FPalette[i])) - long(GetRValue(rgb));
        const long dg = long(GetGValue(FPalette[i])) - long(GetGValue(rgb));
        const long db = long(GetBValue(FPalette[i])) - long(GetBValue(rgb));
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return std::uint8_t(best);
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return;
    const TColor rgb = ColorToRGB(color);
    std::uint8_t* row = ScanLine(y);
    switch (FPixelFormat) {
    case pf24bit:
    case pf32bit: {
        std::uint8_t* p = row + std::size_t(x) * (FPixelFormat == pf24bit ? 3 : 4);
        p[0] = std::uint8_t(GetBValue(rgb));
        p[1] = std::uint8_t(GetGValue(rgb));
        p[2] = std::uint8_t(GetRValue(rgb));
        break;
    }
    case pf1bit: {
        // One bit per pixel follows the colour-to-mono rule: white is 1.
        unsigned index = rgb == clWhite ? 1 : 0;
        if (FPalette.size() == 2 && FPalette[0] == clWhite && FPalette[1] != clWhite)
            index ^= 1;
        WriteIndex(row, x, FPixelFormat, index);
        break;
    }
    default:
        WriteIndex(row, x, FPixelFormat, NearestIndex(rgb));
        break;
    }
}

void TBitmap::Assign(const TBitmap* source)
{
    if (source == this)
        return;
    if (!source) {
        FPixels.clear();
        FWidth = FHeight = 0;
        FStride = StrideFor(0, FPixelFormat);
        FTransparentSet = false;
        FTransparentColor = 0;
        Changed();
        return;
    }
    TPixelBytes pixels;
    try {
        pixels = source->FPixels;
    } catch (const std::bad_alloc&) {
        throw EPlatformError(PlatformMessages::SOutOfResources);
    }
    FPixels.swap(pixels);
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    FPixelFormat = source->FPixelFormat;
    FStride = source->FStride;
    FPalette = source->FPalette;
    FPaletteHandle = source->FPaletteHandle;
    FTransparentColor = source->FTransparentColor;
    FTransparentSet = source->FTransparentSet;
    Changed();
}

void TBitmap::TakeFrom(TBitmap&& source)
{
    FPixels = std::move(source.FPixels);
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FPixelFormat = source.FPixelFormat;
    FStride = source.FStride;
    FPalette = std::move(source.FPalette);
    FPaletteHandle = source.FPaletteHandle;
    FTransparentColor = source.FTransparentColor;
    FTransparentSet = source.FTransparentSet;
    source.FWidth = source.FHeight = 0;
    source.FStride = 0;
    source.FPixels.clear();
    Changed();
}

void TBitmap::LoadFromFile(const std::string& fileName)
{
    TBitmap loaded;
    TBmpReader::LoadFromFile(fileName, loaded);
    TakeFrom(std::move(loaded));
}

TCanvas* TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(*this);
    return FCanvas.get();
}

void TBitmap::SaveToFile(const std::string& fileName) const
{
    TBmpWriter::SaveToFile(fileName, *this);
}

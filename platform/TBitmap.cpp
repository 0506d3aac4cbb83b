/*
 * Keeps a bitmap's pixels, size, depth, palette and transparency together in one TContent value,
 * which cloning, Assign and TakeFrom move as a whole. Each row is padded to a stride that is a
 * multiple of 4 bytes. In 1-, 4- and 8-bit rows the pixels are palette indices read and written
 * through TPackedRow; 24- and 32-bit rows hold blue, green and red bytes. Reallocate is the one
 * place new pixel memory is made, for both size changes and depth conversion, and each visible
 * change ends with Changed. Files are read through the BMP reader and written through the BMP
 * writer.
 */
#include "TBitmap.h"

#include "BmpReader.h"
#include "BmpWriter.h"
#include "EPlatformError.h"
#include "PlatformMessages.h"
#include "TCanvas.h"
#include "TPackedRow.h"
#include "TSysColors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Shared by all bitmaps; each new palette takes the next number, and 0 is skipped on wraparound
// because bitmaps without a palette hold handle 0.
unsigned NextPaletteHandle = 1;

// Gives 2 colours for 1 bit, 16 for 4 bits and 256 for 8 bits; other depths get an empty palette.
std::vector<TColor> DefaultPalette(TPixelFormat format)
{
    std::vector<TColor> palette;
    switch (format) {
    case pf1bit:
        palette = {clBlack, clWhite};
        break;
    case pf4bit:
        palette = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
            0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        break;
    case pf8bit:
        // 6 x 6 x 6 = 216 colours in steps of 51 from 0 to 255, red changing fastest, then 40
        // greys from 8 to 242 in steps of 6 fill up to 256.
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

// An index past the palette reads black.
inline TColor PaletteColour(const std::vector<TColor>& palette, unsigned index)
{
    return index < palette.size() ? palette[index] : clBlack;
}

bool IsPaletteFormat(TPixelFormat format)
{
    return format == pf1bit || format == pf4bit || format == pf8bit;
}

} // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

// Only FContent is copied, so the clone makes its own canvas when one is first asked for.
std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->FContent = FContent;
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
    // An unknown format counts as 24 bits.
    return 24;
}

std::size_t TBitmap::StrideFor(int width, TPixelFormat format)
{
    // Bits are rounded up to whole 32-bit words: width 10 at 1 bit is 10 bits, one word, 4 bytes;
    // at 24 bits it is 240 bits, 8 words, 32 bytes. A negative width counts as 0.
    const std::uint64_t bits = std::uint64_t(width < 0 ? 0 : width) * unsigned(BitsPerPixel(format));
    return std::size_t(((bits + 31) / 32) * 4);
}

void TBitmap::Reallocate(int width, int height, TPixelFormat format, bool keep)
{
    TContent& c = FContent;
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t stride = StrideFor(width, format);
    // Compares by division, so stride times height is never computed while it could overflow; a
    // size that is too large reports out of resources.
    if (height != 0 && stride > MaxPixelBytes / std::size_t(height))
        throw EPlatformError(PlatformMessages::SOutOfResources);
    TPixelBytes pixels;
    // The new buffer is filled before anything is changed, so a failure leaves the bitmap as it
    // was.
    try {
        pixels.assign(stride * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        throw EPlatformError(PlatformMessages::SOutOfResources);
    }
    if (keep && format == c.PixelFormat) {
        // Only the pixels both sizes hold: what lay past the old width (a
        // narrower size's leftovers included) must not come back as picture.
        const int rows = std::min(height, c.Height);
        const std::size_t columns = std::size_t(std::min(width, c.Width));
        const unsigned bits = unsigned(BitsPerPixel(format));
        // Rounded up to whole bytes: 3 columns at 4 bits are 12 bits, 2 bytes, so the last byte
        // copied also holds one pixel past the kept columns, and ClearPackedTail is given the
        // column count for that byte.
        const std::size_t bytes = (columns * bits + 7) / 8;
        // bytes is 0 when either width is 0, and then nothing is copied.
        for (int y = 0; bytes != 0 && y < rows; ++y) {
            std::uint8_t* row = pixels.data() + std::size_t(y) * stride;
            std::memcpy(row, ScanLine(y), bytes);
            ClearPackedTail(row, columns, bits);
        }
    }
    c.Pixels.swap(pixels);
    c.Width = width;
    c.Height = height;
    c.Stride = stride;
    // The default palette comes only with a new depth, or when a palette depth has none yet;
    // otherwise a resize keeps the palette that was set.
    if (format != c.PixelFormat || (IsPaletteFormat(format) && c.Palette.empty())) {
        c.PixelFormat = format;
        c.Palette = DefaultPalette(format);
        if (c.Palette.empty())
            c.PaletteHandle = 0;
        else
            NewPaletteHandle();
    }
}

void TBitmap::SetWidth(int width)
{
    SetSize(width, FContent.Height);
}

void TBitmap::SetHeight(int height)
{
    SetSize(FContent.Width, height);
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FContent.Width && height == FContent.Height)
        return;
    Reallocate(width, height, FContent.PixelFormat, true);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    const TPixelFormat from = FContent.PixelFormat;
    if (format == from)
        return;
    TBitmap target;
    // Setting the depth first makes Reallocate keep a palette copied in, and give the default only
    // when the palette is empty.
    target.FContent.PixelFormat = format;
    // Indices are copied as they stand only when moving up between palette depths, such as 1 to 8
    // bits, where every old index still fits; any other change goes through colours, matched to
    // the new palette by nearest colour or written as RGB bytes.
    const bool keepIndices
        = IsPaletteFormat(from) && IsPaletteFormat(format) && BitsPerPixel(format) > BitsPerPixel(from);
    if (keepIndices) {
        target.FContent.Palette = FContent.Palette;
        target.NewPaletteHandle();
    }
    target.Reallocate(FContent.Width, FContent.Height, format, false);
    const unsigned fromBits = unsigned(BitsPerPixel(from));
    const unsigned toBits = unsigned(BitsPerPixel(format));
    for (int y = 0; y < FContent.Height; ++y) {
        if (keepIndices) {
            const std::uint8_t* src = ScanLine(y);
            std::uint8_t* dst = target.ScanLine(y);
            for (int x = 0; x < FContent.Width; ++x)
                SetPackedIndex(dst, std::size_t(x), toBits, PackedIndex(src, std::size_t(x), fromBits));
        } else {
            for (int x = 0; x < FContent.Width; ++x)
                target.SetPixel(x, y, Pixel(x, y));
        }
    }
    // Size and transparency stay; pixels, depth and palette are the target's.
    FContent.Pixels.swap(target.FContent.Pixels);
    FContent.Stride = target.FContent.Stride;
    FContent.PixelFormat = format;
    FContent.Palette.swap(target.FContent.Palette);
    // The old pixels and palette end up in target and are freed when it goes out of scope.
    FContent.PaletteHandle = target.FContent.PaletteHandle;
    Changed();
}

void TBitmap::SetMonochrome(bool value)
{
    if (value == Monochrome())
        return;
    // Leaving monochrome always converts to 24 bits.
    SetPixelFormat(value ? pf1bit : pf24bit);
}

void TBitmap::SetPalette(const std::vector<TColor>& palette)
{
    TContent& c = FContent;
    if (!IsPaletteFormat(c.PixelFormat))
        return;
    c.Palette.clear();
    // At most 2, 16 or 256 entries are kept; extra colours are dropped and any bits above the low
    // 24 are cleared. A shorter palette is allowed, and indices past it read black.
    const std::size_t limit = std::size_t(1) << BitsPerPixel(c.PixelFormat);
    for (std::size_t i = 0; i < palette.size() && i < limit; ++i)
        c.Palette.push_back(palette[i] & 0xFFFFFF);
    if (c.Palette.empty())
        c.PaletteHandle = 0;
    else
        NewPaletteHandle();
    Changed();
}

void TBitmap::NewPaletteHandle()
{
    FContent.PaletteHandle = NextPaletteHandle++;
    // Wrapping to 0 is skipped, since 0 is the handle of no palette.
    if (NextPaletteHandle == 0)
        NextPaletteHandle = 1;
}

unsigned TBitmap::WhiteIndex() const
{
    const auto& palette = FContent.Palette;
    // Index 0 is white only for a two-colour palette that starts with white and whose second entry
    // is not white; any other palette, the default black and white included, makes index 1 white.
    return palette.size() == 2 && palette[0] == clWhite && palette[1] != clWhite ? 0u : 1u;
}

TColor TBitmap::TransparentColor() const
{
    // Each result carries the clPaletteRelative flag; a colour that was set explicitly comes
    // before the two fallbacks.
    if (FContent.TransparentSet)
        return ColorToRGB(FContent.TransparentColor) | clPaletteRelative;
    if (FContent.PixelFormat == pf1bit)
        return clWhite | clPaletteRelative;
    // Otherwise the bottom-left pixel, in row Height - 1, gives the colour.
    return Pixel(0, FContent.Height - 1) | clPaletteRelative;
}

void TBitmap::SetTransparentColor(TColor color)
{
    FContent.TransparentColor = color;
    FContent.TransparentSet = true;
    Changed();
}

TColor TBitmap::Pixel(int x, int y) const
{
    // Coordinates outside the bitmap give clInvalid rather than a colour.
    if (x < 0 || y < 0 || x >= FContent.Width || y >= FContent.Height)
        return clInvalid;
    const std::uint8_t* row = ScanLine(y);
    switch (FContent.PixelFormat) {
    case pf24bit: {
        const std::uint8_t* p = row + std::size_t(x) * 3;
        // Stored blue, green, red; a 32-bit row skips its fourth byte.
        return RGB(p[2], p[1], p[0]);
    }
    case pf32bit: {
        const std::uint8_t* p = row + std::size_t(x) * 4;
        return RGB(p[2], p[1], p[0]);
    }
    case pf1bit:
        return PaletteColour(FContent.Palette, TPackedRow<1>::Get(row, std::size_t(x)));
    case pf4bit:
        return PaletteColour(FContent.Palette, TPackedRow<4>::Get(row, std::size_t(x)));
    case pf8bit:
        return PaletteColour(FContent.Palette, TPackedRow<8>::Get(row, std::size_t(x)));
    }
    return clBlack;
}

// Takes the index with the smallest squared RGB distance; a tie goes to the lower index, an exact
// match stops the search, and an empty palette gives 0.
std::uint8_t TBitmap::NearestIndex(TColor rgb) const
{
    const auto& palette = FContent.Palette;
    unsigned best = 0;
    long bestDistance = -1;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const long dr = long(GetRValue(palette[i])) - long(GetRValue(rgb));
        const long dg = long(GetGValue(palette[i])) - long(GetGValue(rgb));
        const long db = long(GetBValue(palette[i])) - long(GetBValue(rgb));
        // At most 3 x 255 x 255 = 195075, well within long.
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
    // Writes outside the bitmap are ignored.
    if (x < 0 || y < 0 || x >= FContent.Width || y >= FContent.Height)
        return;
    const TColor rgb = ColorToRGB(color);
    std::uint8_t* row = ScanLine(y);
    switch (FContent.PixelFormat) {
    case pf24bit:
    case pf32bit: {
        std::uint8_t* p = row + std::size_t(x) * (FContent.PixelFormat == pf24bit ? 3 : 4);
        p[0] = std::uint8_t(GetBValue(rgb));
        p[1] = std::uint8_t(GetGValue(rgb));
        p[2] = std::uint8_t(GetRValue(rgb));
        break;
    }
    case pf1bit: {
        // One bit per pixel follows the colour-to-mono rule: white is the white index.
        const unsigned white = WhiteIndex();
        // Only a colour equal to clWhite after ColorToRGB sets the white bit; every other colour,
        // even light grey, becomes black.
        TPackedRow<1>::Set(row, std::size_t(x), rgb == clWhite ? white : white ^ 1u);
        break;
    }
    case pf4bit:
        TPackedRow<4>::Set(row, std::size_t(x), NearestIndex(rgb));
        break;
    case pf8bit:
        TPackedRow<8>::Set(row, std::size_t(x), NearestIndex(rgb));
        break;
    }
}

void TBitmap::Assign(const TBitmap* source)
{
    if (source == this)
        return;
    if (!source) {
        // Depth and palette stay; the picture and its transparency go.
        FContent.Pixels.clear();
        FContent.Width = FContent.Height = 0;
        FContent.Stride = StrideFor(0, FContent.PixelFormat);
        FContent.TransparentSet = false;
        FContent.TransparentColor = 0;
        Changed();
        return;
    }
    // The copy is made into a local first, so running out of memory leaves this bitmap unchanged.
    TContent copy;
    try {
        copy = source->FContent;
    } catch (const std::bad_alloc&) {
        throw EPlatformError(PlatformMessages::SOutOfResources);
    }
    FContent = std::move(copy);
    Changed();
}

void TBitmap::TakeFrom(TBitmap&& source)
{
    FContent = std::move(source.FContent);
    // The source keeps its depth, empty.
    source.FContent.Width = source.FContent.Height = 0;
    // The fields are reset by hand because the moved-from members are not promised to be empty.
    source.FContent.Stride = 0;
    source.FContent.Pixels.clear();
    source.FContent.Palette.clear();
    Changed();
}

void TBitmap::LoadFromFile(const std::string& fileName)
{
    // Loading into a separate bitmap means a failing read throws before this bitmap changes.
    TBitmap loaded;
    TBmpReader::LoadFromFile(fileName, loaded);
    TakeFrom(std::move(loaded));
}

TCanvas* TBitmap::Canvas()
{
    // The canvas is made on first use and then kept, bound to this bitmap.
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(*this);
    return FCanvas.get();
}

void TBitmap::SaveToFile(const std::string& fileName) const
{
    TBmpWriter::SaveToFile(fileName, *this);
}

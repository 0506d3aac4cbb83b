#pragma once

#include "LargePages.h"
#include "TColor.h"
#include "TGraphic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCanvas;

enum TPixelFormat { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// A bitmap that keeps its pixels at their own depth. Rows are stored top row
// first, each padded to 4 bytes as in a BMP file: 1, 4 and 8 bits are palette
// indices (the leftmost pixel in the high bits of a byte), 24 bits are blue,
// green, red bytes and 32 bits blue, green, red and one unused byte.
class TBitmap : public TGraphic {
public:
    // The most pixel memory that one bitmap may hold; more is refused with
    // "Out of system resources".
    static constexpr std::size_t MaxPixelBytes = std::size_t(1) << 30;

    TBitmap();
    ~TBitmap() override;

    int Width() const override { return FContent.Width; }
    int Height() const override { return FContent.Height; }
    bool Empty() const override { return FContent.Width == 0 || FContent.Height == 0; }
    std::unique_ptr<TGraphic> Clone() const override;

    // Size changes keep the overlapping pixels; new pixels are 0. Setting the
    // size that is already held changes nothing and fires nothing.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return FContent.PixelFormat; }
    // Converts the pixels: to true colour exactly; to one bit white becomes 1
    // and every other colour 0; from 1 to 4 or 8 bits or from 4 to 8 bits the
    // indices and the palette stay; else to 4 or 8 bits the nearest entry of
    // the default palette.
    void SetPixelFormat(TPixelFormat format);
    static int BitsPerPixel(TPixelFormat format);

    bool Monochrome() const { return FContent.PixelFormat == pf1bit; }
    // On: one bit per pixel, white 1 and everything else 0. Off: true colour,
    // 1 white and 0 black.
    void SetMonochrome(bool value);

    // Palette colours (low 24 bits) of the palette formats; empty for true colour.
    const std::vector<TColor>& Palette() const { return FContent.Palette; }
    void SetPalette(const std::vector<TColor>& palette);
    // 0 when the bitmap has no palette, else a value that names this palette.
    unsigned PaletteHandle() const { return FContent.PaletteHandle; }
    // The index that white has in a one-bit picture: 1, or 0 when the palette
    // holds white first and another colour second. The one rule by which the
    // bitmap's pixels and the block copies tell white from black.
    unsigned WhiteIndex() const;

    // The colour set on the bitmap (system colours resolved), else white for
    // one bit per pixel, else the bottom-left pixel; always palette-relative.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    bool HasTransparentColor() const { return FContent.TransparentSet; }

    std::size_t BytesPerLine() const { return FContent.Stride; }
    std::uint8_t* ScanLine(int y) { return FContent.Pixels.data() + std::size_t(y) * FContent.Stride; }
    const std::uint8_t* ScanLine(int y) const { return FContent.Pixels.data() + std::size_t(y) * FContent.Stride; }

    // The colour of a pixel, palette pictures by their palette colour (an
    // index past the palette reads black); clInvalid outside the picture.
    TColor Pixel(int x, int y) const;
    // Palette formats take the nearest palette entry. Fires no notification.
    void SetPixel(int x, int y, TColor color);

    // An independent copy of source (no bitmap: empty), then the notification.
    void Assign(const TBitmap* source);
    // Takes source's content without copying, then the notification.
    void TakeFrom(TBitmap&& source);

    // Keeps what the bitmap held when the file cannot be read.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    static std::size_t StrideFor(int width, TPixelFormat format);

    // The drawing surface, made on first use; its drawing fires OnChange.
    TCanvas* Canvas();

private:
    void Reallocate(int width, int height, TPixelFormat format, bool keep);
    void NewPaletteHandle();
    std::uint8_t NearestIndex(TColor rgb) const;

    // Big pictures go to large pages: loading one then costs far fewer page faults.
    using TPixelBytes = std::vector<std::uint8_t, TLargePageAllocator<std::uint8_t>>;

    // Everything a copy of the bitmap takes over: Clone, Assign and TakeFrom
    // copy or move it whole. The drawing surface is not part of it.
    struct TContent {
        int Width = 0;
        int Height = 0;
        TPixelFormat PixelFormat = pf24bit;
        std::size_t Stride = 0;
        TPixelBytes Pixels;
        std::vector<TColor> Palette;
        unsigned PaletteHandle = 0;
        TColor TransparentColor = 0;
        bool TransparentSet = false;
    };

    TContent FContent;
    std::unique_ptr<TCanvas> FCanvas;
};

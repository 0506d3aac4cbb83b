// Decoding speed of the BMP reader: a 4096 x 4096 one-bit font sheet (2 MB
// file, one copy per row), the same sheet in 24 bits, and an RLE8 picture.
// Prints the first and the best time of several runs of each.
#include "BmpReader.h"
#include "BmpWriter.h"
#include "TBitmap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The first run and the best of the following ones: the first pays for
// fresh memory pages, which later runs may find already mapped.
void Measure(const char* what, const std::vector<std::uint8_t>& bytes, int runs)
{
    double first = 0;
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        TBitmap bitmap;
        const auto start = std::chrono::steady_clock::now();
        TBmpReader::LoadFromBuffer(bytes.data(), bytes.size(), bitmap);
        const auto stop = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
        if (i == 0)
            first = ms;
        else
            best = std::min(best, ms);
    }
    std::printf("%s (%zu bytes): first %.2f ms, best %.2f ms\n", what, bytes.size(), first, best);
}

// An RLE8 picture of runs of 16 pixels, each row closed by an end of line.
std::vector<std::uint8_t> RlePicture(int width, int height)
{
    std::vector<std::uint8_t> data;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 16) {
            data.push_back(16);
            data.push_back(std::uint8_t((x / 16 + y) & 1));
        }
        data.push_back(0);
        data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
    TBitmap header;
    header.SetPixelFormat(pf8bit);
    header.SetSize(1, 1);
    header.SetPalette({0x000000, 0xFFFFFF});
    std::vector<std::uint8_t> file = TBmpWriter::Encode(header);
    file.resize(file.size() - 4);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    put32(30, 1);
    put32(34, std::uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    put32(2, std::uint32_t(file.size()));
    return file;
}

} // namespace

int main()
{
    TBitmap sheet;
    sheet.SetPixelFormat(pf1bit);
    sheet.SetSize(4096, 4096);
    for (int y = 0; y < 4096; ++y)
        for (std::size_t i = 0; i < sheet.BytesPerLine(); ++i)
            sheet.ScanLine(y)[i] = std::uint8_t(i * 7 + std::size_t(y));
    const auto oneBit = TBmpWriter::Encode(sheet);
    Measure("1-bit 4096x4096", oneBit, 20);

    sheet.SetPixelFormat(pf24bit);
    const auto trueColour = TBmpWriter::Encode(sheet);
    Measure("24-bit 4096x4096", trueColour, 5);

    const auto rle = RlePicture(4096, 4096);
    Measure("RLE8 4096x4096", rle, 5);
    return 0;
}

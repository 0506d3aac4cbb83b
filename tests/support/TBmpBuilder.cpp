/*
 * Writes a BMP file from the builder's fields in this order: info header, masks, colour table, gap
 * and pixels, after the 14-byte file header, whose size and offset it works out. The two row
 * helpers pack pixel rows into strides aligned to 4 bytes and store them bottom-up unless asked
 * not to.
 */
#include "TBmpBuilder.h"

namespace {

// Writes value little-endian at at, first growing out with zeros, so fields can be written out of
// order and skipped bytes stay zero.
void Put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, unsigned bytes)
{
    if (out.size() < at + bytes)
        out.resize(at + bytes, 0);
    for (unsigned i = 0; i < bytes; ++i)
        out[at + i] = std::uint8_t(value >> (8 * i));
}

// Row length in bytes, rounded up to a multiple of 4. For example, width 5 at 4 bits is 20 bits,
// and (20 + 31) / 32 * 4 gives 4 bytes.
std::size_t Stride(int width, unsigned bits)
{
    return (std::size_t(width) * bits + 31) / 32 * 4;
}

} // namespace

std::vector<std::uint8_t> TBmpBuilder::Build() const
{
    std::vector<std::uint8_t> info;
    if (HeaderSize == 12) {
        Put(info, 0, 12, 4);
        Put(info, 4, std::uint32_t(Width), 2);
        Put(info, 6, std::uint32_t(Height), 2);
        Put(info, 8, Planes, 2);
        Put(info, 10, BitCount, 2);
    } else {
        Put(info, 0, HeaderSize, 4);
        Put(info, 4, std::uint32_t(Width), 4);
        Put(info, 8, std::uint32_t(Height), 4);
        Put(info, 12, Planes, 2);
        Put(info, 14, BitCount, 2);
        Put(info, 16, Compression, 4);
        // The image size field holds the pixel bytes as given, not a size worked out from width
        // and height.
        Put(info, 20, std::uint32_t(Pixels.size()), 4);
        Put(info, 32, ColorsUsed, 4);
        if (HeaderSize >= 52)
            for (std::size_t i = 0; i < Masks.size(); ++i)
                Put(info, 40 + 4 * i, Masks[i], 4);
    }
    // A header shorter than the fields written above keeps only its first HeaderSize bytes.
    info.resize(HeaderSize, 0);
    if (HeaderSize < 52)
        for (std::size_t i = 0; i < Masks.size(); ++i)
            Put(info, info.size(), Masks[i], 4);

    const unsigned entrySize = HeaderSize == 12 ? 3 : 4;
    for (TColor c : Palette) {
        info.push_back(std::uint8_t(GetBValue(c)));
        info.push_back(std::uint8_t(GetGValue(c)));
        info.push_back(std::uint8_t(GetRValue(c)));
        if (entrySize == 4)
            info.push_back(0);
    }
    info.resize(info.size() + Gap, 0);

    std::vector<std::uint8_t> file;
    // The pixels are always placed after the file header and info. An OffBits value changes only
    // the stored offset, not where the pixels go.
    const std::size_t offBits = 14 + info.size();
    file.push_back(std::uint8_t(Signature[0]));
    file.push_back(std::uint8_t(Signature[1]));
    Put(file, 2, std::uint32_t(offBits + Pixels.size()), 4);
    Put(file, 10, OffBits ? *OffBits : std::uint32_t(offBits), 4);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), Pixels.begin(), Pixels.end());
    return file;
}

std::vector<std::uint8_t> TBmpBuilder::IndexRows(
    int width, unsigned bits, const std::vector<std::vector<unsigned>>& rows, bool topDown)
{
    const std::size_t stride = Stride(width, bits);
    std::vector<std::uint8_t> out(stride * rows.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t fileRow = topDown ? r : rows.size() - 1 - r;
        std::uint8_t* row = out.data() + fileRow * stride;
        for (std::size_t x = 0; x < rows[r].size(); ++x) {
            const std::size_t bit = x * bits;
            // Pixels fill each byte from its high bits. With 4 bits, x = 1 starts at bit 4, so
            // shift = 8 - 4 - 4 = 0, the low nibble.
            const unsigned shift = 8 - bits - unsigned(bit % 8);
            row[bit / 8] |= std::uint8_t((rows[r][x] & ((1u << bits) - 1)) << shift);
        }
    }
    return out;
}

std::vector<std::uint8_t> TBmpBuilder::ValueRows(
    int width, unsigned bits, const std::vector<std::vector<std::uint32_t>>& rows, bool topDown)
{
    const std::size_t stride = Stride(width, bits);
    const unsigned bytes = bits / 8;
    std::vector<std::uint8_t> out(stride * rows.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t fileRow = topDown ? r : rows.size() - 1 - r;
        std::uint8_t* row = out.data() + fileRow * stride;
        for (std::size_t x = 0; x < rows[r].size(); ++x)
            for (unsigned i = 0; i < bytes; ++i)
                row[x * bytes + i] = std::uint8_t(rows[r][x] >> (8 * i));
    }
    return out;
}

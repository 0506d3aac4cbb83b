#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The pixels of one row of palette indices packed Bits (1, 2, 4 or 8) to a
// pixel, the leftmost pixel in the high bits of a byte: the rows of a BMP
// file, of TBitmap and of QImage::Format_Mono alike. Everything is inline
// and the depth a template argument, so that a loop over Get or Set compiles
// to the shifts and masks it would have written out.
template <unsigned Bits>
struct TPackedRow {
    static_assert(Bits == 1 || Bits == 2 || Bits == 4 || Bits == 8, "1, 2, 4 or 8 bits per pixel");
    static constexpr unsigned PixelsPerByte = 8 / Bits;
    static constexpr unsigned IndexMask = (1u << Bits) - 1;

    // Where pixel x lies in its byte: the shift that brings it to the low bits.
    static constexpr unsigned ShiftOf(std::size_t x) { return unsigned(8 - Bits - (x % PixelsPerByte) * Bits); }

    static constexpr unsigned Get(const std::uint8_t* row, std::size_t x)
    {
        return (unsigned(row[x / PixelsPerByte]) >> ShiftOf(x)) & IndexMask;
    }

    // Only the low Bits of index count; the other pixels of the byte stay.
    static constexpr void Set(std::uint8_t* row, std::size_t x, unsigned index)
    {
        std::uint8_t& byte = row[x / PixelsPerByte];
        const unsigned shift = ShiftOf(x);
        byte = std::uint8_t((unsigned(byte) & ~(IndexMask << shift)) | ((index & IndexMask) << shift));
    }
};

// The same for a depth known only at run time (1, 2, 4 or 8).
inline unsigned PackedIndex(const std::uint8_t* row, std::size_t x, unsigned bits)
{
    switch (bits) {
    case 1:
        return TPackedRow<1>::Get(row, x);
    case 2:
        return TPackedRow<2>::Get(row, x);
    case 4:
        return TPackedRow<4>::Get(row, x);
    default:
        return TPackedRow<8>::Get(row, x);
    }
}

inline void SetPackedIndex(std::uint8_t* row, std::size_t x, unsigned bits, unsigned index)
{
    switch (bits) {
    case 1:
        TPackedRow<1>::Set(row, x, index);
        break;
    case 2:
        TPackedRow<2>::Set(row, x, index);
        break;
    case 4:
        TPackedRow<4>::Set(row, x, index);
        break;
    default:
        TPackedRow<8>::Set(row, x, index);
        break;
    }
}

// Clears the bits of the last byte of a row of width pixels that lie past
// its width, so that the row holds nothing but the picture.
inline void ClearPackedTail(std::uint8_t* row, std::size_t width, unsigned bits)
{
    const std::uint64_t used = std::uint64_t(width) * bits;
    if (used % 8 != 0)
        row[used / 8] &= std::uint8_t(0xFF00u >> (used % 8));
}

// For every value of one piece of a packed row (a whole byte, or a nibble
// where a smaller table pays), the values its pixels stand for, leftmost
// first: one look-up turns the whole piece.
template <unsigned Bits, typename T, unsigned PieceBits = 8>
class TPieceTable {
public:
    static_assert(PieceBits >= Bits && PieceBits <= 8 && 8 % PieceBits == 0, "a piece is a part of a byte");
    static constexpr unsigned PixelsPerPiece = PieceBits / Bits;
    static constexpr unsigned PieceMask = (1u << PieceBits) - 1;

    // valueOf(index) gives the value of a pixel of that palette index.
    template <typename F>
    void Fill(F valueOf)
    {
        for (unsigned piece = 0; piece <= PieceMask; ++piece)
            for (unsigned i = 0; i < PixelsPerPiece; ++i)
                FEntries[piece][i] = valueOf((piece >> (PieceBits - Bits * (i + 1))) & TPackedRow<Bits>::IndexMask);
    }

    const T* operator[](unsigned piece) const { return FEntries[piece].data(); }

    // The PixelsPerByte values of one whole byte.
    void ExpandByte(unsigned byte, T* out) const
    {
        constexpr unsigned piecesPerByte = 8 / PieceBits;
        for (unsigned k = 0; k < piecesPerByte; ++k)
            std::copy_n(FEntries[(byte >> (8 - PieceBits * (k + 1))) & PieceMask].data(), PixelsPerPiece,
                out + k * PixelsPerPiece);
    }

    // The values of count whole bytes, PixelsPerByte to each.
    void ExpandBytes(const std::uint8_t* bytes, std::size_t count, T* out) const
    {
        for (std::size_t b = 0; b < count; ++b)
            ExpandByte(bytes[b], out + b * TPackedRow<Bits>::PixelsPerByte);
    }

    // The values of pixels from .. from + count - 1 of row: single pixels up
    // to the first and after the last whole byte through perIndex, the whole
    // bytes between by the table.
    void Expand(const std::uint8_t* row, std::size_t from, std::size_t count, const T* perIndex, T* out) const
    {
        using TRow = TPackedRow<Bits>;
        T* const end = out + count;
        std::size_t x = from;
        for (; out != end && x % TRow::PixelsPerByte != 0; ++x)
            *out++ = perIndex[TRow::Get(row, x)];
        const std::size_t whole = std::size_t(end - out) / TRow::PixelsPerByte;
        ExpandBytes(row + x / TRow::PixelsPerByte, whole, out);
        out += whole * TRow::PixelsPerByte;
        x += whole * TRow::PixelsPerByte;
        for (; out != end; ++x)
            *out++ = perIndex[TRow::Get(row, x)];
    }

private:
    std::array<std::array<T, PixelsPerPiece>, PieceMask + 1> FEntries{};
};

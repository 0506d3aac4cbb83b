#pragma once

#include <cstddef>
#include <cstdint>

// What a BMP file's headers claim, read without trusting them, so that a
// fuzz target can pass over inputs whose decoding would only be slow.
struct TFuzzBmpHeader {
    std::uint64_t Pixels = 0; // |width| x |height| as claimed, 0 when unknown
    std::uint32_t Compression = 0;

    static TFuzzBmpHeader Peek(const std::uint8_t* data, std::size_t size);
};

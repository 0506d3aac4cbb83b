/*
 * A fixed buffer of Capacity bytes that hands its contents to the sink whenever a request for room
 * does not fit, and again at Flush.
 */
#include "TOutputBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

TOutputBuffer::TOutputBuffer(const TByteSink& sink)
    : FSink(sink)
    , FData(new char[Capacity])
{
}

void TOutputBuffer::MakeRoom(std::size_t size)
{
    // Flushing first frees the whole buffer; a request larger than Capacity could never fit, so it
    // throws.
    Flush();
    if (size > Capacity)
        throw std::length_error("TOutputBuffer: piece too big");
}

void TOutputBuffer::Append(std::string_view text)
{
    while (!text.empty()) {
        // Splitting into pieces of at most Capacity lets Append take text of any length.
        const std::size_t piece = std::min(text.size(), Capacity);
        std::memcpy(Room(piece), text.data(), piece);
        FUsed += piece;
        text.remove_prefix(piece);
    }
}

void TOutputBuffer::Number(std::uint64_t value)
{
    // Twenty digits hold the largest uint64_t; they are filled from the end, and 0 still yields
    // "0".
    char digits[20];
    std::size_t count = 0;
    do {
        digits[sizeof digits - 1 - count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Append(std::string_view(digits + sizeof digits - count, count));
}

void TOutputBuffer::Flush()
{
    // An empty buffer does not call the sink.
    if (FUsed == 0)
        return;
    FSink(std::string_view(FData.get(), FUsed));
    FUsed = 0;
}

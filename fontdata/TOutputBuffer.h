#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

using TByteSink = std::function<void(std::string_view)>;

// Collects the bytes of an output and hands them to the sink in pieces of
// a fixed size, so that a big output is never held whole.
class TOutputBuffer {
public:
    explicit TOutputBuffer(const TByteSink& sink);
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;

    // Room for at most `size` bytes that the caller writes at the pointer
    // and then passes to Advance.
    char* Room(std::size_t size)
    {
        if (Capacity - FUsed < size)
            MakeRoom(size);
        return FData.get() + FUsed;
    }
    void Advance(std::size_t size) { FUsed += size; }
    void Append(std::string_view text);
    void Put(char c)
    {
        *Room(1) = c;
        ++FUsed;
    }
    void Number(std::uint64_t value);
    // Hands what is left to the sink.
    void Flush();

    static constexpr std::size_t Capacity = std::size_t(1) << 20;

private:
    void MakeRoom(std::size_t size);

    const TByteSink& FSink;
    std::unique_ptr<char[]> FData;
    std::size_t FUsed = 0;
};

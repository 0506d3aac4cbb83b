#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Font data text in memory, for hosts without a text view: the header lines
// one by one, the rest kept as it will be written, every line ended by CR LF,
// in blocks that are never copied as a whole.
class TFontLines {
public:
    TFontLines();
    ~TFontLines();
    TFontLines(TFontLines&&) noexcept;
    TFontLines& operator=(TFontLines&&) noexcept;

    // Empties the text; memory from Reserve stays for the next one.
    void Clear();
    // A hint: room for about this many bytes of lines (as written, CR LF
    // included) in one piece. Nothing happens when the memory is not there.
    void Reserve(std::size_t bytes);
    // One or more lines, each ended by '\n' (a missing last one is added).
    void AppendLines(std::string_view lines);
    // Replaces line `index` (from 0); an index past the end changes nothing.
    void SetLine(std::size_t index, std::string_view text);

    std::size_t Count() const;
    std::string Line(std::size_t index) const;
    std::vector<std::string> Lines() const;

    // The file bytes: every line followed by CR LF.
    std::string Encode() const;
    // The same bytes, handed over piece by piece in order.
    void EncodeTo(const std::function<void(std::string_view)>& sink) const;
    // How many bytes Encode gives.
    std::size_t EncodedSize() const;

private:
    struct TFree {
        void operator()(char* data) const;
    };
    struct TBlock {
        std::unique_ptr<char[], TFree> Data;
        std::size_t Size = 0;
        std::size_t Capacity = 0;
        std::string_view View() const { return {Data.get(), Size}; }
    };
    // Throws std::bad_alloc, or with `required` false gives an empty block.
    static TBlock NewBlock(std::size_t capacity, bool required = true);

    // The block and the offset where body line `index` starts.
    bool FindBodyLine(std::size_t index, std::size_t& block, std::size_t& offset) const;

    std::vector<std::string> FHead;
    std::vector<TBlock> FBody;
    std::size_t FBodyCount = 0;
    std::size_t FBodyBytes = 0;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Font data text sent on as it is made, in bounded memory, for a host that
// knows the glyph count and the glyph height before the run (the command
// line, where nothing can change them): header lines 4 and 5 are written
// with those values when the header comes, and the text goes to the sink in
// pieces of about a megabyte, every line followed by CR LF, the same bytes
// as a whole text encoded at the end.
class TFontDataStream {
public:
    using TSink = std::function<void(std::string_view)>;

    TFontDataStream(TSink sink, std::string glyphCount, std::string glyphHeight);

    // Starts the text again; std::logic_error once bytes went to the sink.
    void Clear();
    // One or more lines, each ended by '\n' (a missing last one is added).
    void AppendLines(std::string_view lines);
    // A line that was written already can only be set to what it holds; the
    // run's final count and height must be the ones given. std::logic_error
    // for anything else: the bytes are out.
    void SetLine(std::size_t index, std::string_view text);
    // Sends what is held.
    void Flush();

    std::uint64_t LineCount() const { return FLineCount; }
    // Bytes handed to the sink so far.
    std::uint64_t BytesSent() const { return FBytesSent; }

private:
    void MakeRoom(std::size_t bytes);
    void Put(std::string_view bytes);

    TSink FSink;
    std::string FGlyphCount;
    std::string FGlyphHeight;
    std::vector<std::string> FHead;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FCapacity = 0;
    std::size_t FSize = 0;
    std::uint64_t FLineCount = 0;
    std::uint64_t FBytesSent = 0;
};

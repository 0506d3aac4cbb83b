#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The font data text: its lines, kept once, as the file holds them (every
// line followed by CR LF), in pieces of whole lines that never move once
// written, so that a million lines are appended in milliseconds and the file
// bytes are the pieces themselves.
//
// It works in one of two ways. Kept whole (the default), every line can be
// read and replaced. Streamed (built with a sink), for a host that knows the
// glyph count and the glyph height before the run: header lines 4 and 5 are
// written with those values when the header comes, and each piece goes to the
// sink once it is full (about a megabyte), so the memory stays bounded; the
// bytes are the same as the whole text's.
class TFontText {
public:
    using TSink = std::function<void(std::string_view)>;

    TFontText();
    TFontText(TSink sink, std::string glyphCount, std::string glyphHeight);
    ~TFontText();
    TFontText(TFontText&&) noexcept;
    TFontText& operator=(TFontText&&) noexcept;

    // Empties the text. Streamed: std::logic_error once bytes went out.
    void Clear();
    // One or more lines, each ended by '\n' (a missing last one is added).
    void AppendLines(std::string_view lines);
    // Replaces line `index` (from 0) with text that holds no line end; an
    // index past the end changes nothing. Streamed: a line can only be set to
    // what it holds, and the count and height to the ones given, else
    // std::logic_error (the bytes may be out).
    void SetLine(std::size_t index, std::string_view text);
    // Streamed: sends what is held. Kept whole: nothing to do.
    void Flush();

    std::size_t Count() const { return FLineCount; }
    // A line without its end; empty past the end. Streamed, only the header
    // lines are kept.
    std::string_view LineBytes(std::size_t index) const;
    std::string Line(std::size_t index) const { return std::string(LineBytes(index)); }
    std::vector<std::string> Lines() const;

    // The file bytes held, in order, as pieces of whole lines.
    std::size_t PieceCount() const { return FPieces.size(); }
    std::string_view Piece(std::size_t index) const;
    // The file bytes held, whole or handed over piece by piece.
    std::string Encode() const;
    void EncodeTo(const TSink& sink) const;
    std::size_t EncodedSize() const { return FHeldBytes; }
    // Streamed: bytes handed to the sink so far.
    std::uint64_t BytesSent() const { return FBytesSent; }

private:
    struct TFree {
        void operator()(char* data) const;
    };
    struct TPiece {
        std::unique_ptr<char[], TFree> Data;
        std::size_t Size = 0;
        std::size_t Capacity = 0;
        // Where each line ends in Data, past its LF; kept whole only.
        std::vector<std::uint32_t> Ends;
        std::string_view View() const { return {Data.get(), Size}; }
    };
    static TPiece NewPiece(std::size_t capacity);

    bool Streamed() const { return bool(FSink); }
    void AppendHeaderLine(std::string_view& lines);
    void AppendBody(std::string_view lines);
    // A piece at the end with room for at least `bytes`.
    TPiece& Room(std::size_t bytes);
    void Send();
    std::size_t PieceOf(std::size_t line) const;
    // Where line `local` of a piece starts, and where its text ends.
    static std::size_t StartOf(const TPiece& piece, std::size_t local);
    static std::size_t TextEndOf(const TPiece& piece, std::size_t local);

    TSink FSink;
    std::string FGlyphCount;
    std::string FGlyphHeight;
    // Streamed: the header lines as written.
    std::vector<std::string> FHead;

    std::vector<TPiece> FPieces;
    // The number of the first line of each piece; kept whole only.
    std::vector<std::size_t> FFirstLines;
    std::size_t FLineCount = 0;
    std::size_t FHeldBytes = 0;
    std::uint64_t FBytesSent = 0;
};

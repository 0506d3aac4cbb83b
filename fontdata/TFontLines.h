#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Font data text in memory, for hosts without a text view: the header lines
// one by one, the rest as one block of '\n'-ended lines.
class TFontLines {
public:
    void Clear();
    void AppendLines(std::string_view lines);
    void SetLine(std::size_t index, std::string_view text);

    std::size_t Count() const;
    std::string Line(std::size_t index) const;
    std::vector<std::string> Lines() const;

    // The file bytes: every line followed by CR LF.
    std::string Encode() const;

private:
    std::vector<std::string> FHead;
    std::string FBody;
    std::size_t FBodyCount = 0;
};

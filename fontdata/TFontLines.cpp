#include "TFontLines.h"

#include "FontDataFormat.h"
#include "TFontDataWriter.h"

void TFontLines::Clear()
{
    FHead.clear();
    FBody.clear();
    FBodyCount = 0;
}

void TFontLines::AppendLines(std::string_view lines)
{
    while (!lines.empty() && FHead.size() < FontDataFormat::HeaderLineCount && FBodyCount == 0) {
        const auto end = lines.find('\n');
        const auto length = end == std::string_view::npos ? lines.size() : end;
        FHead.emplace_back(lines.substr(0, length));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
    if (lines.empty())
        return;
    FBody.append(lines);
    if (FBody.back() != '\n')
        FBody.push_back('\n');
    std::size_t count = 0;
    for (const char c : lines)
        count += c == '\n';
    if (lines.back() != '\n')
        ++count;
    FBodyCount += count;
}

void TFontLines::SetLine(std::size_t index, std::string_view text)
{
    if (index < FHead.size()) {
        FHead[index] = std::string(text);
        return;
    }
    index -= FHead.size();
    if (index >= FBodyCount)
        return;
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i)
        start = FBody.find('\n', start) + 1;
    const std::size_t end = FBody.find('\n', start);
    FBody.replace(start, end - start, text);
}

std::size_t TFontLines::Count() const
{
    return FHead.size() + FBodyCount;
}

std::string TFontLines::Line(std::size_t index) const
{
    if (index < FHead.size())
        return FHead[index];
    index -= FHead.size();
    if (index >= FBodyCount)
        return {};
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i)
        start = FBody.find('\n', start) + 1;
    return FBody.substr(start, FBody.find('\n', start) - start);
}

std::vector<std::string> TFontLines::Lines() const
{
    std::vector<std::string> lines(FHead);
    std::size_t start = 0;
    while (start < FBody.size()) {
        const std::size_t end = FBody.find('\n', start);
        lines.push_back(FBody.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string TFontLines::Encode() const
{
    std::string bytes;
    bytes.reserve(FBody.size() + FBodyCount + 256);
    TFontDataWriter writer(bytes);
    for (const auto& line : FHead)
        writer.WriteLine(line);
    std::size_t start = 0;
    while (start < FBody.size()) {
        const std::size_t end = FBody.find('\n', start);
        writer.WriteLine(std::string_view(FBody).substr(start, end - start));
        start = end + 1;
    }
    return bytes;
}

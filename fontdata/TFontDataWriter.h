#pragma once

#include <string>
#include <string_view>

// Builds the bytes of a font data file: every line followed by CR LF,
// nothing before or after.
class TFontDataWriter {
public:
    explicit TFontDataWriter(std::string& output);
    void WriteLine(std::string_view line);

private:
    std::string& FOutput;
};

#pragma once

#include <cstddef>
#include <string>

// The font data text: the contract with the tools that turn .gly files into
// include files. Lines end with CR LF on disk, the last one too.
namespace FontDataFormat {
inline constexpr const char* WebAddress = "https://glyphcut.org";

inline constexpr const char* HeaderLine1 = "# Created using Glyphsmith 1.00 by T. Helm";
inline const std::string HeaderLine2 = std::string("# See ") + WebAddress + " for more info";
inline constexpr const char* SourcePrefix = "# Converted from ";
inline constexpr const char* CancelLine = "Conversion cancelled at user's request.";

// Lines 4 and 5 (indices 3 and 4) get the glyph count and the Y text at the end.
inline constexpr std::size_t GlyphCountIndex = 3;
inline constexpr std::size_t GlyphHeightIndex = 4;
inline constexpr std::size_t HeaderLineCount = 5;

inline constexpr const char* LineEnd = "\r\n";
inline constexpr const char* FileFilter = "Font Metrics (*.gly)|*.gly";
inline constexpr const char* DefaultExtension = "gly";
} // namespace FontDataFormat

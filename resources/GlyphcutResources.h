#pragma once

// The files embedded in the program: the main icon and the about box's
// pictures. Call InitGlyphcutResources() before the first use; it links the
// embedded data in and may be called any number of times.
namespace GlyphcutResources {
inline constexpr const char* IconFile = ":/glyphcut/glyphcut.ico";
inline constexpr const char* IconPngFile = ":/glyphcut/glyphcut.png";
inline constexpr const char* TileFile = ":/glyphcut/tile.bmp";
inline constexpr const char* LogoFile = ":/glyphcut/logo.bmp";
} // namespace GlyphcutResources

void InitGlyphcutResources();

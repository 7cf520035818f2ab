// The icon and the cursor, from their text pixel maps to ICO and CUR files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file's lines without trailing blanks or carriage returns, and without the
// empty lines at its end.
std::vector<std::string> ReadLines(const std::filesystem::path& file);

// ICO: one 32 x 32 image, 4 bits per pixel, the standard 16 colours, 1-bit mask.
// The text map holds a hex digit per pixel (the colour's index), '.' left out.
std::string MakeIcon(const std::filesystem::path& file);
// CUR: one 32 x 32 image, 1 bit per pixel (black, white), 1-bit mask, hot spot.
// The text map's first line is "hotspot X Y"; then 'X' black, 'o' white, '.' left out.
std::string MakeCursor(const std::filesystem::path& file);

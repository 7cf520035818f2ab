// The TrueType text engine: fontconfig picks the nearest installed face for a
// font's family and style, SDL2_ttf measures and rasterises it. It starts no
// video, so the headless backend and the real window draw the same pixels.
#pragma once

#include <memory>

#include "toolkit/Platform.h"

// Throws std::runtime_error when the TrueType library or fontconfig cannot start.
std::unique_ptr<TextEngine> MakeTtfTextEngine();

// The TrueType text engine: fontconfig picks the nearest installed face for a
// font's family and style, SDL2_ttf measures and rasterises it. It starts no
// video, so the headless backend and the real window draw the same pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/Platform.h"

// Told once for each font family for which no face can be found or read. Such
// text is measured as if drawn (about half an em a character) but not drawn.
using MissingFaceHandler = std::function<void(const std::string& family)>;

// Throws std::runtime_error when the TrueType library or fontconfig cannot start.
std::unique_ptr<TextEngine> MakeTtfTextEngine(MissingFaceHandler onMissing = nullptr);

// Where the faces for the program's fonts come from, for a player who has none.
extern const char* const kFaceAdvice;

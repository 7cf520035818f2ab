// The TrueType text engine: the faces the program's fonts are drawn with are opened
// where their packages install them; for any other font, or when one of those files
// is missing or unreadable, fontconfig picks the nearest installed face for the
// font's family and style. SDL2_ttf measures and rasterises it. It starts no video,
// so the headless backend and the real window draw the same pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Platform.h"
#include "toolkit/text/KnownSizes.h"

// A font family for which no face can be found or read. Reason is empty where
// none is installed, else the system's reason why File, the face's file, did not
// open (as when the process may open no more files).
struct MissingFace {
  std::string Family;
  std::string File;
  std::string Reason;
};

// Told once for each font family without a face. Such text is measured as if
// drawn (about half an em a character) but not drawn.
using MissingFaceHandler = std::function<void(const MissingFace& missing)>;

// A face that is opened straight from its file for a family and style, without
// asking fontconfig.
struct FixedFace {
  std::string Family;
  bool Bold = false;
  std::string File;  // a face of that weight, upright
};

// The faces of the window's fonts, from the font packages the program depends on, at
// the places Debian's packages install them: what fontconfig picks for these
// families where nothing nearer is installed.
std::vector<FixedFace> PackagedFaces();

struct TtfFaces {
  std::vector<FixedFace> Fixed = PackagedFaces();
  // Told once, when fontconfig is started for a face the fixed ones do not give.
  std::function<void()> OnFontconfig;
  // Sizes measured as the program was built, taken where they still hold.
  const KnownTextSizes* Known = BuiltInTextSizes();
};

// Throws std::runtime_error when the TrueType library cannot start. Fontconfig is
// started only when a font needs it; if it cannot start, such a font has no face.
std::unique_ptr<TextEngine> MakeTtfTextEngine(MissingFaceHandler onMissing = nullptr);
std::unique_ptr<TextEngine> MakeTtfTextEngine(MissingFaceHandler onMissing, TtfFaces faces);

// Where the faces for the program's fonts come from, for a player who has none.
extern const char* const kFaceAdvice;

// What to tell the player of the families without a face, one line each (without
// the program's name): those that have none installed together, with the advice;
// those whose faces would not open, together by the reason.
std::vector<std::string> MissingFaceLines(const std::vector<MissingFace>& missing);

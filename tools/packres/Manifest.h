// The manifest: one line per picture, its size and the recipe it is made by
// (assets/manifest.txt explains the words).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct Layer {
  std::filesystem::path File;
  bool Mirror = false;
};

// A piece of what lies beneath a see-through picture where it stands in the
// window: another picture, or a background by its recipe ("sky:100"), with its
// top-left corner at (X, Y) from the picture's own, in layout pixels.
struct UnderPiece {
  std::string Source;
  int X = 0, Y = 0;
};

struct PictureSpec {
  std::string Name;
  int Width = 0, Height = 0;
  std::string Bg = "none";
  std::vector<Layer> Layers;
  bool AlarmStyle = false;
  bool Mirror = false;
  // Every row is one colour: packed as one column, which the program stretches to
  // the same pixels as the whole picture.
  bool Column = false;
  std::string CutFrom;
  int CutX = 0, CutY = 0;
  std::string Special;
  // What lies beneath, later pieces over earlier ones: the drawing's soft edges
  // are blended into it, and what the drawing leaves bare stays white.
  std::vector<UnderPiece> Under;
  int Line = 0;
};

// Every picture the manifest lists, in its order; drawings are paths under assets.
std::vector<PictureSpec> ReadManifest(const std::filesystem::path& file, const std::filesystem::path& assets);

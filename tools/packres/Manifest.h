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

struct PictureSpec {
  std::string Name;
  int Width = 0, Height = 0;
  std::string Bg = "none";
  std::vector<Layer> Layers;
  bool AlarmStyle = false;
  bool Mirror = false;
  std::string CutFrom;
  int CutX = 0, CutY = 0;
  std::string Special;
  int Line = 0;
};

// Every picture the manifest lists, in its order; drawings are paths under assets.
std::vector<PictureSpec> ReadManifest(const std::filesystem::path& file, const std::filesystem::path& assets);

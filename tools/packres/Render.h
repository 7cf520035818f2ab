// Rendering the pictures: backgrounds made here in code, the drawings through
// librsvg over them, and the pictures derived from others.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"
#include "tools/packres/Manifest.h"

// Renders every picture at k times its size (k = 1 or 2) from its drawings;
// derived pictures are derived from the pictures at the same scale.
// What lies beneath a see-through picture in the window, pixel for pixel, and
// which of its pixels are known.
struct Beneath {
  TBitmap Pixels;
  std::vector<bool> Known;
};

class Renderer {
 public:
  explicit Renderer(std::vector<PictureSpec> specs, int k = 1) : specs_(std::move(specs)), k_(k) {}

  const std::vector<PictureSpec>& Specs() const { return specs_; }
  int ScaleFactor() const { return k_; }

  // The picture of that name, rendered on first asking, as it looks at rest in the
  // window: a soft edge blended into what its under= names.
  const TBitmap& Get(const std::string& name);
  // The same picture as the program draws it: the pixels of a soft edge are left
  // see-through, and the edge travels beside them, to be blended into whatever
  // lies beneath the picture at the moment it is drawn.
  TBitmap Packed(const std::string& name);

 private:
  TBitmap Make(const PictureSpec& s);
  TBitmap Cut(const PictureSpec& s);
  Beneath WhatLiesBeneath(const PictureSpec& s);
  // The board's backdrop strip and the ladder backdrop (special recipes).
  TBitmap BoardBackdrop(int w, int h) const;
  TBitmap LadderBackdrop(int layoutW, int layoutH);

  std::vector<PictureSpec> specs_;
  int k_;
  std::map<std::string, TBitmap> done_;
  std::map<std::string, std::vector<SoftEdge::Dot>> soft_;
  std::set<std::string> busy_;
};

// The popup menu and its items. The form opens a menu at the pointer, over
// everything, and hands it the pointer while it is open; the menu lays itself
// out, paints itself and tells which item a point is on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/Controls.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  std::string Caption;
  TNotifyEvent OnClick;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  void Add(TMenuItem* item) { items_.push_back(item); }
  const std::vector<TMenuItem*>& Items() const { return items_; }

  // --- while it is open ---
  // Lays the menu out at the point, in the font its captions are measured in, kept
  // inside a window of the given size. Returns the rectangle it covers.
  TRect Place(TPoint at, int windowWidth, int windowHeight, TextEngine& text, const TFont& font);
  // The rectangle it covers, in window coordinates.
  TRect Bounds() const;
  // The rectangle of item i, in window coordinates.
  TRect ItemRect(size_t i) const;
  // The item under a window point, or -1.
  int ItemAt(int x, int y) const;
  // The lit item (under the pointer, or chosen by the keys), or -1. The menu opens
  // with its first item lit.
  int Hot() const { return hot_; }
  // Lights the item under a window point; returns the rectangles that change.
  std::vector<TRect> Track(int x, int y);
  // Lights the next item (step 1) or the one before (step -1), round the ends;
  // from none lit, the first or the last. Returns the rectangles that change.
  std::vector<TRect> Step(int step);
  // Draws the menu; the canvas origin is the window's top-left corner.
  void Paint(TCanvas& canvas) const;

 private:
  std::vector<TRect> Light(int hot);
  std::vector<TMenuItem*> items_;
  TPoint pos_;
  int itemWidth_ = 0;
  TFont font_;
  int hot_ = -1;
};

/*
 * Lays out, lights and paints a popup menu. Place stores the font, width and position from which
 * Bounds, ItemRect, ItemAt and Paint work, so it must come before them. Track and Step choose an
 * item and leave the change to Light, which returns the rectangles to repaint.
 */
#include "toolkit/Menus.h"

#include <algorithm>

namespace {

constexpr int kMenuItemHeight = 20;
constexpr int kMenuBorder = 3;

}  // namespace

TRect TPopupMenu::Place(TPoint at, int windowWidth, int windowHeight, TextEngine& text, const TFont& font) {
  font_ = font;
  hot_ = items_.empty() ? -1 : 0;
  int textWidth = 0;
  for (const TMenuItem* item : items_) textWidth = std::max(textWidth, text.Measure(item->Caption, font).X);
  // The 40 holds the 18 pixels Paint leaves before a caption and 22 after it. A text 80 wide gives
  // 120; one 50 wide gives the minimum of 100.
  itemWidth_ = std::max(100, textWidth + 40);
  const int w = itemWidth_ + 2 * kMenuBorder;
  const int h = static_cast<int>(items_.size()) * kMenuItemHeight + 2 * kMenuBorder;
  // Kept inside the window.
  pos_ = {std::max(0, std::min(at.X, windowWidth - w)), std::max(0, std::min(at.Y, windowHeight - h))};
  return Bounds();
}

TRect TPopupMenu::Bounds() const {
  return TRect::FromBounds(pos_.X, pos_.Y, itemWidth_ + 2 * kMenuBorder,
                           static_cast<int>(items_.size()) * kMenuItemHeight + 2 * kMenuBorder);
}

TRect TPopupMenu::ItemRect(size_t i) const {
  const int left = pos_.X + kMenuBorder;
  const int top = pos_.Y + kMenuBorder + static_cast<int>(i) * kMenuItemHeight;
  return {left, top, left + itemWidth_, top + kMenuItemHeight};
}

int TPopupMenu::ItemAt(int x, int y) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (ItemRect(i).Contains(x, y)) return static_cast<int>(i);
  return -1;
}

std::vector<TRect> TPopupMenu::Track(int x, int y) { return Light(ItemAt(x, y)); }

std::vector<TRect> TPopupMenu::Step(int step) {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return {};
  if (hot_ < 0) return Light(step > 0 ? 0 : n - 1);
  // The remainder of a negative number is negative in C++, hence the second one: from item 0 of 3,
  // step -1 gives -1, then 2.
  return Light(((hot_ + step) % n + n) % n);
}

std::vector<TRect> TPopupMenu::Light(int hot) {
  // Moving the pointer within one item changes nothing and repaints nothing.
  if (hot == hot_) return {};
  std::vector<TRect> changed;
  if (hot_ >= 0) changed.push_back(ItemRect(static_cast<size_t>(hot_)));
  hot_ = hot;
  if (hot >= 0) changed.push_back(ItemRect(static_cast<size_t>(hot)));
  return changed;
}

void TPopupMenu::Paint(TCanvas& canvas) const {
  const TRect outer = Bounds();
  canvas.FillRect(outer, clMenu);
  canvas.RaisedEdge(outer);
  for (size_t i = 0; i < items_.size(); ++i) {
    TRect r = ItemRect(i);
    TFont f = font_;
    if (static_cast<int>(i) == hot_) {
      canvas.FillRect(r, clHighlight);
      f.Color = clHighlightText;
    } else {
      f.Color = clWindowText;
    }
    // Measured on a fixed text, so rows are centred alike whatever their captions.
    int textHeight = canvas.Text().Measure("Ag", f).Y;
    canvas.TextOut(r.Left + 18, r.Top + (kMenuItemHeight - textHeight) / 2, items_[i]->Caption, f);
  }
}

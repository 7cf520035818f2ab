/*
 * Keeps a list of missed rectangles per pixel buffer, so that reusing one costs a copy of those
 * areas, not of a whole frame. Presented adds each change to the lists of the other buffers and to
 * the pending damage. Lend and Fill settle a buffer's list from the newest frame, and Attached
 * ends the round by marking it busy and dropping the damage.
 */
#include "toolkit/sdl/wayland/BufferRing.h"

#include <algorithm>
#include <cstring>

namespace {

// A buffer that has missed more changes than this is brought up to date by their
// bounding box.
constexpr size_t kMaxStaleRects = 32;

}  // namespace

size_t BufferRing::Add(Pixel* pixels) {
  Buffer b;
  b.pixels = pixels;
  b.stale.push_back({0, 0, width_, height_});
  buffers_.push_back(std::move(b));
  return buffers_.size() - 1;
}

bool BufferRing::AnyFree() const {
  return std::any_of(buffers_.begin(), buffers_.end(), [](const Buffer& b) { return !b.busy; });
}

std::optional<size_t> BufferRing::Free(const Pixel* preferred) const {
  std::optional<size_t> free;
  // The first free buffer is taken, and a later one replaces it only if it is the preferred: with
  // 0 and 2 free and 2 preferred, 0 is picked, then 2.
  for (size_t i = 0; i < buffers_.size(); ++i)
    if (!buffers_[i].busy && (!free || buffers_[i].pixels == preferred)) free = i;
  return free;
}

PixelView BufferRing::Lend(size_t i) {
  Buffer& b = buffers_[i];
  // A frame composed apart is drawn whole into the buffer lent after it anyway.
  if (!newest_.Empty() && newest_.Data != b.pixels) Copy(b, newest_);
  b.stale.clear();
  return View(i);
}

std::optional<size_t> BufferRing::Presented(const PixelView& frame, const std::vector<TRect>& rects) {
  // Clipping to both sizes keeps the recorded rectangles inside the buffer, which Copy relies on,
  // as it clips only to the frame.
  const TRect bounds{0, 0, std::min(width_, frame.Width), std::min(height_, frame.Height)};
  for (const TRect& r : rects) {
    const TRect c = r.Intersect(bounds);
    if (c.IsEmpty()) continue;
    damage_.push_back(c);
    for (Buffer& b : buffers_)
      if (b.pixels != frame.Data) MarkStale(b, c);
  }
  newest_ = frame;
  for (size_t i = 0; i < buffers_.size(); ++i)
    if (buffers_[i].pixels == frame.Data) return i;
  return std::nullopt;
}

void BufferRing::Fill(size_t i) {
  if (newest_.Data != buffers_[i].pixels) Copy(buffers_[i], newest_);
}

void BufferRing::Attached(size_t i) {
  buffers_[i].busy = true;
  // Damage gathers over several Presented calls until this one, so frames that found no free
  // buffer are still damaged in the next commit.
  damage_.clear();
}

void BufferRing::MarkStale(Buffer& b, const TRect& r) {
  if (b.stale.size() < kMaxStaleRects) {
    b.stale.push_back(r);
    return;
  }
  // With 32 listed, the 33rd leaves a single box. It may cover pixels that were current, which
  // costs copying but stays correct, since the source is the newest frame.
  TRect all = r;
  for (const TRect& s : b.stale) all = all.Union(s);
  b.stale.assign(1, all);
}

void BufferRing::Copy(Buffer& b, const PixelView& from) const {
  for (const TRect& stale : b.stale) {
    const TRect r = stale.Intersect(from.Bounds());
    for (int y = r.Top; y < r.Bottom; ++y)
      std::memcpy(b.pixels + static_cast<size_t>(y) * width_ + r.Left, &from.At(r.Left, y),
                  static_cast<size_t>(r.Width()) * sizeof(Pixel));
  }
  b.stale.clear();
}

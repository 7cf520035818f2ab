// The bookkeeping of the window's buffers on Wayland, apart from the protocol:
// which buffers the compositor holds, what each one has missed of the frames
// presented since it was last drawn into, and what the next commit damages.
// Its rule: a lent buffer is brought up to date before it is drawn into, so
// that it holds the last frame presented and the toolkit need draw only what
// changed since.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

class BufferRing {
 public:
  BufferRing() = default;
  // Buffers of width x height device pixels, scale of them to a unit of the
  // compositor.
  BufferRing(int width, int height, int scale) : width_(width), height_(height), scale_(scale) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Scale() const { return scale_; }

  // A new buffer at pixels (width x height of them, rows without padding),
  // which has missed everything: its index.
  size_t Add(Pixel* pixels);
  size_t Size() const { return buffers_.size(); }
  Pixel* Pixels(size_t i) const { return buffers_[i].pixels; }
  PixelView View(size_t i) const { return {buffers_[i].pixels, width_, height_, width_, scale_}; }

  // The compositor let buffer i go.
  void Released(size_t i) { buffers_[i].busy = false; }
  bool Busy(size_t i) const { return buffers_[i].busy; }
  bool AnyFree() const;
  // A buffer the compositor does not hold: the one at preferred where that one
  // is free; none while it holds them all.
  std::optional<size_t> Free(const Pixel* preferred = nullptr) const;

  // Buffer i, to compose the next frame in place: brought up to date from the
  // frame presented last.
  PixelView Lend(size_t i);
  // The frame was presented with these rectangles (device pixels) changed: they
  // wait to be damaged, and every buffer but the frame's own has missed them.
  // The buffer the frame was composed in, when it is one of ours; none for a
  // frame composed apart, which must then stay as it is until the next frame
  // (it is read again for a buffer that missed its changes).
  std::optional<size_t> Presented(const PixelView& frame, const std::vector<TRect>& rects);
  // The last frame goes out in buffer i: brought up to date from it, unless it
  // is that buffer's own.
  void Fill(size_t i);
  // The frame presented last, or an empty view before the first.
  const PixelView& Newest() const { return newest_; }
  // The changes not yet committed, clipped to the buffers.
  const std::vector<TRect>& Damage() const { return damage_; }
  // Buffer i was attached with every change so far: the compositor holds it and
  // nothing waits to be damaged.
  void Attached(size_t i);

 private:
  struct Buffer {
    Pixel* pixels = nullptr;
    // Held by the compositor from its attachment to its release.
    bool busy = false;
    // Where it differs from the last frame presented.
    std::vector<TRect> stale;
  };
  static void MarkStale(Buffer& b, const TRect& r);
  // Copies what the buffer missed from the frame.
  void Copy(Buffer& b, const PixelView& from) const;

  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  std::vector<Buffer> buffers_;
  PixelView newest_;
  std::vector<TRect> damage_;
};

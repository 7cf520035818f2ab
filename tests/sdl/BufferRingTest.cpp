// The Wayland buffers' bookkeeping, played without a compositor: a toolkit that
// draws only what changed into the buffer it is lent, a compositor that holds
// the buffers it was given until a script lets them go, and the picture the
// player should see.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/sdl/wayland/BufferRing.h"

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 8;

// One step of a script: a frame that changes these rectangles to a colour, the
// compositor letting go of the buffer it no longer shows, or the loop's flush of
// what waited for a buffer.
struct Step {
  enum Kind { Frame, ReleaseHidden, Flush } What;
  std::vector<TRect> Changes = {};
};

class Screen {
 public:
  Screen() : ring_(kWidth, kHeight, 1), truth_(kWidth, kHeight), apart_(kWidth, kHeight) {
    // The memory of the two buffers a window gets at most, made as they are asked for.
    memory_.assign(2, std::vector<Pixel>(static_cast<size_t>(kWidth) * kHeight, 0xDEAD));
  }

  // The toolkit's pass: a lent buffer gets only the changes drawn into it; with
  // none lent the frame is composed apart, whole.
  void Frame(const std::vector<TRect>& changes) {
    ++colour_;
    for (const TRect& r : changes) Fill(truth_.View(), r);
    const std::optional<size_t> lent = FreeBuffer(ring_.Newest().Data);
    PixelView target;
    if (lent) {
      const bool first = ring_.Newest().Empty();
      target = ring_.Lend(*lent);
      // The rule: the buffer lent holds the last frame presented (the first frame
      // is drawn whole).
      if (!first) {
        EXPECT_EQ(Differences(target, before_), "") << "buffer " << *lent << " was lent out of date";
      }
      for (const TRect& r : changes) Fill(target, r);
    } else {
      apart_ = truth_;
      target = apart_.View();
    }
    before_ = truth_;
    if (const std::optional<size_t> own = ring_.Presented(target, changes)) {
      Attach(*own);
      return;
    }
    Show();
  }

  void ReleaseHidden() {
    for (size_t i = 0; i < ring_.Size(); ++i)
      if (ring_.Busy(i) && shown_ != i) ring_.Released(i);
  }

  void Flush() {
    if (!ring_.Damage().empty()) Show();
  }

  // What the compositor shows against what the player should see; "" when alike.
  std::string ShownDifferences() const {
    if (!shown_) return "nothing shown";
    return Differences(ring_.View(*shown_), truth_);
  }
  const std::vector<TRect>& Damage() const { return ring_.Damage(); }

 private:
  std::optional<size_t> FreeBuffer(const Pixel* preferred = nullptr) {
    if (std::optional<size_t> free = ring_.Free(preferred)) return free;
    if (ring_.Size() < 2) return ring_.Add(memory_[ring_.Size()].data());
    return std::nullopt;
  }
  void Attach(size_t i) {
    ring_.Attached(i);
    shown_ = i;
  }
  void Show() {
    if (ring_.Damage().empty() || ring_.Newest().Empty()) return;
    const std::optional<size_t> b = FreeBuffer();
    if (!b) return;
    ring_.Fill(*b);
    Attach(*b);
  }
  void Fill(const PixelView& v, const TRect& r) const {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) v.At(x, y) = colour_;
  }
  static std::string Differences(const PixelView& got, const Surface& want) {
    int count = 0;
    std::string first;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (got.At(x, y) != want.At(x, y) && count++ == 0)
          first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
  }

  BufferRing ring_;
  std::vector<std::vector<Pixel>> memory_;
  Surface truth_;
  Surface before_{kWidth, kHeight};
  Surface apart_;
  std::optional<size_t> shown_;
  Pixel colour_ = 0;
};

const std::vector<TRect> kWhole = {{0, 0, kWidth, kHeight}};
const std::vector<TRect> kCorner = {{0, 0, 3, 2}};
const std::vector<TRect> kMiddle = {{4, 3, 8, 6}};
const std::vector<TRect> kTwoSpots = {{1, 6, 2, 7}, {10, 1, 12, 3}};
// More small changes than a buffer keeps apart: it is brought up to date by
// their bounding box.
std::vector<TRect> Dots(int from, int count) {
  std::vector<TRect> dots;
  for (int i = from; i < from + count; ++i)
    dots.push_back({i % kWidth, (i / kWidth) % kHeight, i % kWidth + 1, (i / kWidth) % kHeight + 1});
  return dots;
}

struct Script {
  const char* Name;
  std::vector<Step> Steps;
};
void PrintTo(const Script& s, std::ostream* os) { *os << s.Name; }

class BufferRingScript : public ::testing::TestWithParam<Script> {};

TEST_P(BufferRingScript, ShowsEveryFrameWithLentBuffersUpToDate) {
  Screen screen;
  int n = 0;
  for (const Step& step : GetParam().Steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    switch (step.What) {
      case Step::Frame: screen.Frame(step.Changes); break;
      case Step::ReleaseHidden: screen.ReleaseHidden(); break;
      case Step::Flush: screen.Flush(); break;
    }
    // Nothing waits for a buffer: the compositor shows what the player should see.
    if (screen.Damage().empty()) {
      EXPECT_EQ(screen.ShownDifferences(), "");
    }
  }
  // Once the compositor lets go, what waited goes out.
  screen.ReleaseHidden();
  screen.Flush();
  EXPECT_EQ(screen.Damage().size(), 0u);
  EXPECT_EQ(screen.ShownDifferences(), "");
}

const Step kRelease{Step::ReleaseHidden};
const Step kFlush{Step::Flush};

INSTANTIATE_TEST_SUITE_P(Scripts, BufferRingScript,
                         ::testing::Values(
                             // The compositor lets go of each buffer once it shows the next: the two take turns.
                             Script{"TakingTurns",
                                    {{Step::Frame, kWhole},
                                     {Step::Frame, kCorner},
                                     kRelease,
                                     {Step::Frame, kMiddle},
                                     kRelease,
                                     {Step::Frame, kTwoSpots},
                                     kRelease,
                                     {Step::Frame, kCorner},
                                     kRelease,
                                     {Step::Frame, kMiddle}}},
                             // It holds both for a while: frames are composed apart and wait, then go out
                             // in the first buffer let go, with what that one missed.
                             Script{"BothHeld",
                                    {{Step::Frame, kWhole},
                                     {Step::Frame, kCorner},
                                     {Step::Frame, kMiddle},
                                     {Step::Frame, kTwoSpots},
                                     kRelease,
                                     kFlush,
                                     {Step::Frame, kCorner},
                                     kRelease,
                                     {Step::Frame, kMiddle}}},
                             // One buffer lent again and again while the other stays held.
                             Script{"OneBufferAgain",
                                    {{Step::Frame, kWhole},
                                     {Step::Frame, kMiddle},
                                     kRelease,
                                     {Step::Frame, kCorner},
                                     kRelease,
                                     {Step::Frame, kCorner},
                                     {Step::Frame, kTwoSpots},
                                     kRelease,
                                     kFlush,
                                     {Step::Frame, kMiddle}}},
                             // Many small changes while a buffer is held, more than it keeps apart.
                             Script{"ManySmallChanges",
                                    {{Step::Frame, kWhole},
                                     {Step::Frame, Dots(0, 20)},
                                     {Step::Frame, Dots(20, 30)},
                                     kRelease,
                                     kFlush,
                                     {Step::Frame, Dots(50, 40)},
                                     kRelease,
                                     {Step::Frame, kCorner},
                                     kRelease,
                                     {Step::Frame, Dots(5, 3)}}}),
                         [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.Name); });

TEST(BufferRing, ChangesWaitingForABufferAreDamagedTogetherClippedToTheWindow) {
  BufferRing ring(kWidth, kHeight, 1);
  std::vector<Pixel> a(static_cast<size_t>(kWidth) * kHeight);
  Surface apart(kWidth, kHeight);
  const size_t first = ring.Add(a.data());
  ring.Lend(first);
  ASSERT_EQ(ring.Presented(ring.View(first), kWhole), first);
  ring.Attached(first);
  EXPECT_TRUE(ring.Damage().empty());
  // Held: two frames composed apart, one change half outside the window.
  EXPECT_EQ(ring.Free(), std::nullopt);
  EXPECT_EQ(ring.Presented(apart.View(), {{10, 6, 20, 20}}), std::nullopt);
  EXPECT_EQ(ring.Presented(apart.View(), kCorner), std::nullopt);
  const std::vector<TRect> both = {{10, 6, kWidth, kHeight}, kCorner[0]};
  EXPECT_EQ(ring.Damage(), both);
  ring.Released(first);
  EXPECT_EQ(ring.Free(), first);
}

TEST(BufferRing, PrefersTheFreeBufferThatHoldsTheLastFrame) {
  BufferRing ring(kWidth, kHeight, 1);
  std::vector<Pixel> a(static_cast<size_t>(kWidth) * kHeight), b(a.size());
  const size_t first = ring.Add(a.data());
  const size_t second = ring.Add(b.data());
  EXPECT_EQ(ring.Free(), first);
  ring.Lend(second);
  ring.Presented(ring.View(second), kCorner);
  EXPECT_EQ(ring.Free(b.data()), second);
  ring.Attached(second);
  EXPECT_EQ(ring.Free(b.data()), first);
}

}  // namespace

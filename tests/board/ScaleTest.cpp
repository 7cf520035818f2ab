// At scale 2 the window shows what it shows at scale 1, drawn from the sources
// at twice the pixels: box-filtered down, a 2x frame is the 1x frame but for
// anti-aliasing; the pointer reaches the same controls; a shrinking stick
// dirties the same strip, at twice the pixels.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/MainWindow.h"
#include "toolkit/Resource.h"
#include "toolkit/ScalePolicy.h"

namespace {

int Channel(Pixel p, int c) { return static_cast<int>((p >> (16 - 8 * c)) & 0xFF); }

// Each 2 x 2 block of a 2x frame averaged into one pixel.
TBitmap BoxFiltered(const Surface& twice) {
  TBitmap out(twice.Width / 2, twice.Height / 2);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          for (int c = 0; c < 3; ++c) sum[c] += Channel(twice.At(2 * x + dx, 2 * y + dy), c);
      out.Set(x, y, MakePixel((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4));
    }
  return out;
}

// The mean of one channel over the 5 x 5 square round each pixel (cut at the
// edges), from a summed-area table.
std::vector<int> Blurred(const TBitmap& m, int c) {
  const int w = m.Width(), h = m.Height();
  std::vector<long long> sat(static_cast<size_t>(w + 1) * (h + 1), 0);
  auto at = [&](int x, int y) -> long long& { return sat[static_cast<size_t>(y) * (w + 1) + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) at(x + 1, y + 1) = Channel(m.At(x, y), c) + at(x, y + 1) + at(x + 1, y) - at(x, y);
  std::vector<int> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - 2), x1 = std::min(w, x + 3), y0 = std::max(0, y - 2), y1 = std::min(h, y + 3);
      const long long s = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
      out[static_cast<size_t>(y) * w + x] = static_cast<int>(s / ((x1 - x0) * (y1 - y0)));
    }
  return out;
}

// How far a box-filtered 2x frame lies from the 1x frame.
struct Closeness {
  double Mean = 0;   // mean of the largest channel difference of each pixel
  double Share = 0;  // share of pixels whose largest channel difference is over 48
  int Blurred = 0;   // largest channel difference once both are blurred over 5 x 5
};

Closeness Compare(const TBitmap& a, const TBitmap& b) {
  Closeness c;
  long long sum = 0, over = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      int d = 0;
      for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(Channel(a.At(x, y), ch) - Channel(b.At(x, y), ch)));
      sum += d;
      over += d > 48;
    }
  const double n = static_cast<double>(a.Width()) * a.Height();
  c.Mean = static_cast<double>(sum) / n;
  c.Share = static_cast<double>(over) / n;
  for (int ch = 0; ch < 3; ++ch) {
    const std::vector<int> ba = Blurred(a, ch), bb = Blurred(b, ch);
    for (size_t i = 0; i < ba.size(); ++i) c.Blurred = std::max(c.Blurred, std::abs(ba[i] - bb[i]));
  }
  return c;
}

struct Snapshot {
  std::string Name;
  Surface Frame;
};

// The frames a player sees along one game at the given scale: the ladder panel
// mid-slide, level 1 at rest, a lit card, a stick half shrunk, and the settled
// first frame of levels 2 to 5.
std::vector<Snapshot> PlayAt(int scale) {
  auto w = std::make_unique<MainWindow>(scale);
  std::vector<Snapshot> shots;
  auto shoot = [&](const std::string& name) { shots.push_back({name, w->drive.Frame()}); };
  w->drive.Advance(200);
  EXPECT_GT(MainForm->Panellev1->Top(), 456);
  shoot("panel mid-slide");
  w->drive.Advance(7010 - w->Now());
  shoot("level 1");
  w->MoveTo(spot::Card(2));
  w->drive.Advance(50);
  EXPECT_TRUE(MainForm->imagekort22->Visible());
  shoot("lit card");
  const int leaving = TakenCount;
  w->PickCard(WinningTake());
  EXPECT_TRUE(w->AdvanceUntil([&] { return StickSlots[leaving].Image->Width() == 50; }, 1000, 10));
  shoot("stick half shrunk");
  const std::vector<int> random[4] = {{0}, {1, 2}, {2, 0, 1}, {1, 1, 2, 0}};
  for (int level = 1; level < 5; ++level) {
    w->WinRound(random[level - 1]);
    w->drive.Advance(3500);
    shoot("level " + std::to_string(level + 1));
  }
  return shots;
}

}  // namespace

// The tolerance for anti-aliasing: drawn again at twice the pixels, edges of
// figures and letters fall differently (text is hinted at its own height), so a
// few pixels along them differ much. Everywhere else the frames agree: the mean
// difference stays under 3 of 255, at most 1% of pixels differ by more than 48,
// and once both frames are blurred over 5 x 5 pixels no channel differs by more
// than 80 (a picture missing, misplaced by a unit or in the wrong colour differs
// by far more).
TEST(ScaleTest, TwiceTheFrameFilteredDownIsTheFrame) {
  const std::vector<Snapshot> once = PlayAt(1);
  const std::vector<Snapshot> twice = PlayAt(2);
  ASSERT_EQ(once.size(), twice.size());
  for (size_t i = 0; i < once.size(); ++i) {
    SCOPED_TRACE(once[i].Name);
    const Surface& a = once[i].Frame;
    ASSERT_EQ(twice[i].Frame.Scale, 2);
    ASSERT_EQ(twice[i].Frame.Width, 2 * a.Width);
    ASSERT_EQ(twice[i].Frame.Height, 2 * a.Height);
    const Closeness c = Compare(a.ToBitmap(), BoxFiltered(twice[i].Frame));
    EXPECT_LT(c.Mean, 3.0);
    EXPECT_LT(c.Share, 0.01);
    EXPECT_LE(c.Blurred, 80);
  }
}

namespace {

// The vertical offset, in device pixels from -3 to 3, at which the rows of the 2x
// frame best match the rows of the 1x frame, each doubled, in a box round the
// rectangle (layout units, two units of margin): each row compared by its mean
// colour, so that letters a little wider or narrower at 2x hardly count.
int BestRowShift(const Surface& once, const Surface& twice, TRect r) {
  r = TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2}.Intersect(once.Bounds());
  auto rowMean = [](const Surface& s, int y, int left, int right, int ch) {
    long sum = 0;
    for (int x = left; x < right; ++x) sum += Channel(s.At(x, y), ch);
    return static_cast<double>(sum) / (right - left);
  };
  int best = 0;
  double bestCost = -1;
  for (int shift = -3; shift <= 3; ++shift) {
    double cost = 0;
    for (int d = 2 * r.Top + 3; d < 2 * r.Bottom - 3; ++d)
      for (int ch = 0; ch < 3; ++ch)
        cost += std::abs(rowMean(twice, d + shift, 2 * r.Left, 2 * r.Right, ch) -
                         rowMean(once, d / 2, r.Left, r.Right, ch));
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      best = shift;
    }
  }
  return best;
}

TRect BoundsOf(const TControl& c) {
  const TPoint o = c.WindowOrigin();
  return TRect::FromBounds(o.X, o.Y, c.Width(), c.Height());
}

struct Texts {
  Surface Frame;
  TRect Link;
  TRect Hint;
  TRect Title;
};

// The board at rest after a take, with the hint line revealed and telling the
// computer's remark.
Texts TextsAt(int scale) {
  MainWindow w(scale);
  w.drive.Advance(1000);
  w.DoubleClick(PointIn(*MainForm->Image32, 9, 10));
  w.drive.Advance(6010);
  w.platform.ScriptRandom({1});
  w.PickCard(2);
  w.EndPause();
  w.drive.Advance(1000);
  EXPECT_TRUE(MainForm->LabelFusk->Visible());
  EXPECT_GT(MainForm->LabelFusk->Caption().size(), 40U);
  EXPECT_TRUE(MainForm->Labellev1->Visible());
  return {w.drive.Frame(), BoundsOf(*MainForm->UrlLabel1), BoundsOf(*MainForm->LabelFusk),
          BoundsOf(*MainForm->Labellev1)};
}

}  // namespace

// The letters of the link label, with its underline, of the hint line and of the
// level's title stand on the rows they stand on at 1x: the face's ascent and
// underline, rounded at each height, would put the link's underline a device
// pixel low (a best shift of 1) and the letters of the other two a device pixel
// high (-1).
TEST(ScaleTest, TheLinkAndTheHintLineStandWhereTheyStandAtOnce) {
  const Texts once = TextsAt(1);
  const Texts twice = TextsAt(2);
  ASSERT_EQ(twice.Link, once.Link);
  ASSERT_EQ(twice.Hint, once.Hint);
  EXPECT_EQ(BestRowShift(once.Frame, twice.Frame, once.Link), 0);
  EXPECT_EQ(BestRowShift(once.Frame, twice.Frame, once.Hint), 0);
  ASSERT_EQ(twice.Title, once.Title);
  EXPECT_EQ(BestRowShift(once.Frame, twice.Frame, once.Title), 0);
}

// A twice-size picture that is left out falls back to its 1x pixels doubled,
// which the comparison sees as close; one drawn in the wrong place it does not.
TEST(ScaleTest, TheComparisonTellsAMisplacedPicture) {
  Surface once(40, 20);
  Surface twice(40, 20, 2);
  TBitmap square(10, 10, 0xFF0000);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) once.At(5 + x, 5 + y) = 0xFF0000;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) twice.At(2 * 7 + x, 2 * 5 + y) = 0xFF0000;  // two units to the right
  EXPECT_GT(Compare(once.ToBitmap(), BoxFiltered(twice)).Blurred, 80);
}

namespace {

// Where a press at each place lands, as the control that takes the press.
const Place kPlaces[] = {
    {"Card1", [] { return spot::Card(1); }},
    {"Card2", [] { return spot::Card(2); }},
    {"Card3", [] { return spot::Card(3); }},
    {"Restart", &spot::RestartButton},
    {"NewGame", &spot::NewGameButton},
    {"Logo", &spot::Logo},
    {"BoardMargin", &spot::BoardMargin},
    {"BareWindow", &spot::BareWindow},
    {"Link", &spot::Link},
    {"Stick26", [] { return spot::Stick(26); }},
    {"StickEdge", [] { return spot::Stick(20, 99, 99); }},
};

std::vector<std::string> PressedAt(int scale, int offset) {
  MainWindow w(scale);
  w.drive.Advance(7010 - w.Now());
  std::vector<std::string> names;
  for (const Place& place : kPlaces) {
    const TPoint p = place.Where();
    // Either device pixel of the unit at scale 2, by the offset.
    w.drive.Press(p.X * scale + offset, p.Y * scale + offset);
    const TControl* c = MainForm->CaptureControl();
    names.push_back(std::string(place.Name) + ": " + (c != nullptr ? c->Name : "none"));
    w.drive.Release(p.X * scale + offset, p.Y * scale + offset);
    w.drive.Advance(kComputerPause + 100);
  }
  return names;
}

}  // namespace

TEST(ScaleTest, ThePointerReachesTheSameControlsAtTwice) {
  const std::vector<std::string> once = PressedAt(1, 0);
  EXPECT_EQ(PressedAt(2, 0), once);
  EXPECT_EQ(PressedAt(2, 1), once);
}

TEST(ScaleTest, AShrinkingStickDirtiesItsStripAtTwiceThePixels) {
  MainWindow w(2);
  w.drive.Advance(7010 - w.Now());
  w.PickCard(1);  // stick 21 leaves the row
  w.app.PaintPending();
  w.platform.SetNow(7050);
  w.app.RunDueTimers();
  ASSERT_EQ(StickSlots[21].Image->Width(), 90);
  const TPoint origin = StickSlots[21].Image->WindowOrigin();
  const TRect cut = TRect::FromBounds(origin.X + 90, origin.Y, 10, 100);
  EXPECT_EQ(MainForm->DirtyRegion(), std::vector<TRect>{cut});
  w.app.PaintPending();
  EXPECT_EQ(w.platform.LastPresented(), std::vector<TRect>{TRect::FromBounds(2 * cut.Left, 2 * cut.Top, 20, 200)});
  // Repainting only that much leaves the same frame as drawing everything.
  EXPECT_TRUE(w.drive.Frame().Pixels == MainForm->RenderAll().Pixels);
}

// The link's hand follows the desktop's pointer size, not the window's scale: its
// pixel map at the nearest whole multiple (halfway up), the hot spot on the same
// pixel, so that the pointer keeps its size when it moves onto the link.
TEST(ScaleTest, TheHandCursorFollowsTheDesktopsPointerSize) {
  struct Case {
    int scale;
    int pointerSize;
    int factor;
  };
  const Case cases[] = {{1, 24, 1}, {2, 24, 1}, {2, 42, 1}, {2, 47, 1}, {1, 48, 2},
                        {2, 48, 2}, {2, 64, 2}, {2, 96, 3}, {1, 8, 1}};
  const CursorImage small = *Resource::Program().Cursor("HAND");
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + ", pointer size " + std::to_string(c.pointerSize));
    HeadlessRun<> run(c.scale);
    run.platform.SetPointerSize(c.pointerSize);
    ResetGameState();
    run.app.CreateForm(MainForm);
    run.drive.Start();
    // Over the link the pointer is the hand, made then.
    run.MoveTo(spot::Link());
    ASSERT_EQ(run.platform.CreatedCursors().size(), 1U);
    const CursorImage& hand = run.platform.CreatedCursors().front();
    const int n = c.factor;
    ASSERT_EQ(hand.Width, 32 * n);
    ASSERT_EQ(hand.Height, 32 * n);
    EXPECT_EQ(hand.HotX, small.HotX * n);
    EXPECT_EQ(hand.HotY, small.HotY * n);
    for (int y = 0; y < hand.Height; ++y)
      for (int x = 0; x < hand.Width; ++x)
        ASSERT_EQ(hand.Pixels[static_cast<size_t>(y) * hand.Width + x],
                  small.Pixels[static_cast<size_t>(y / n) * 32 + x / n]);
    EXPECT_EQ(run.platform.ShownCursor(), run.app.GetScreen().Cursor(crLinkHand));
    EXPECT_NE(run.platform.ShownCursor(), HeadlessPlatform::kArrow);
  }
}

// What the user and the desktop say, the screen's work area and the window
// manager's border, and the scale the window opens at.
TEST(ScaleTest, TheScaleComesFromTheDesktopUnlessQuillockScaleSaysItAndFitsTheScreen) {
  struct Case {
    const char* quillock;
    std::optional<int> wayland;
    const char* gdk;
    int xftDpi;
    int areaWidth, areaHeight;  // the work area, in the desktop's pixels
    BorderExtents border;
    int scale;
  };
  const BorderExtents none{};
  const BorderExtents titleBar{1, 1, 29, 1};  // 1954 x 1354 around the doubled window
  const Case cases[] = {
      // what the desktop says, on a screen where the doubled window fits
      {"", std::nullopt, "", 0, 3840, 2160, titleBar, 1},
      {"", std::nullopt, "", 96, 3840, 2160, titleBar, 1},
      {"", std::nullopt, "", 167, 3840, 2160, titleBar, 1},
      {"", std::nullopt, "", 168, 3840, 2160, titleBar, 2},
      {"", std::nullopt, "", 192, 3840, 2160, titleBar, 2},
      {"", std::nullopt, "2", 96, 3840, 2160, titleBar, 2},
      {"", std::nullopt, "1", 192, 3840, 2160, titleBar, 1},
      {"", std::nullopt, "3", 0, 3840, 2160, titleBar, 2},
      {"", std::nullopt, "x", 192, 3840, 2160, titleBar, 2},
      {"", 2, "", 0, 3840, 2160, titleBar, 2},
      {"", 1, "2", 192, 3840, 2160, titleBar, 1},
      {"", 3, "", 0, 3840, 2160, titleBar, 2},
      // QUILLOCK_SCALE first; 3 and up mean 2, as GDK_SCALE's do; what is not a
      // scale counts as not said
      {"1", 2, "2", 192, 3840, 2160, titleBar, 1},
      {"2", std::nullopt, "", 96, 3840, 2160, titleBar, 2},
      {"2", 1, "1", 0, 3840, 2160, titleBar, 2},
      {"3", std::nullopt, "", 0, 3840, 2160, titleBar, 2},
      {"0", std::nullopt, "", 192, 3840, 2160, titleBar, 2},
      {"-1", std::nullopt, "", 96, 3840, 2160, titleBar, 1},
      {"1.5", std::nullopt, "2", 96, 3840, 2160, titleBar, 2},
      {"2x", std::nullopt, "1", 0, 3840, 2160, titleBar, 1},
      {"99999999999", std::nullopt, "", 0, 3840, 2160, titleBar, 1},
      // the desktop's 2 where the doubled window and its frame do not fit
      {"", std::nullopt, "", 192, 1920, 1080, titleBar, 1},
      {"", std::nullopt, "2", 0, 1920, 1080, none, 1},
      {"", std::nullopt, "", 192, 1366, 768, none, 1},
      {"", std::nullopt, "2", 0, 1024, 768, titleBar, 1},
      {"", 2, "", 0, 1920, 1080, none, 1},
      {"", std::nullopt, "", 192, 2560, 1440, titleBar, 2},
      {"", std::nullopt, "", 192, 2560, 1354, titleBar, 2},  // exactly
      {"", std::nullopt, "", 192, 2560, 1353, titleBar, 1},
      {"", std::nullopt, "", 192, 1953, 1600, titleBar, 1},
      {"", std::nullopt, "", 192, 2560, 1324, none, 2},
      // what the user asked for stands
      {"2", std::nullopt, "", 0, 1920, 1080, titleBar, 2},
      {"2", std::nullopt, "", 0, 1024, 768, none, 2},
      {"3", std::nullopt, "", 0, 1366, 768, none, 2},
  };
  for (const Case& c : cases) {
    const int chosen = WindowScale(ChooseScale(c.quillock, c.wayland, c.gdk, c.xftDpi), 1952, 1324, c.border,
                                   c.areaWidth, c.areaHeight);
    EXPECT_EQ(chosen, c.scale) << "QUILLOCK_SCALE=" << c.quillock << " wayland=" << c.wayland.value_or(0)
                               << " GDK_SCALE=" << c.gdk << " Xft.dpi=" << c.xftDpi << " work area " << c.areaWidth
                               << " x " << c.areaHeight << " border " << c.border.Left << "," << c.border.Right << ","
                               << c.border.Top << "," << c.border.Bottom;
  }
}

// A QUILLOCK_SCALE that is not a whole number from 1 up is told.
TEST(ScaleTest, AQuillockScaleThatIsNoScaleIsTold) {
  for (const char* bad : {"garbage", "0", "-1", "1.5", "99999999999", "2x", " 2", "+2"})
    EXPECT_TRUE(QuillockScaleUnreadable(bad)) << bad;
  for (const char* good : {"", "1", "2", "3", "12"}) EXPECT_FALSE(QuillockScaleUnreadable(good)) << good;
}

// Pictures (AutoSize, Stretch, Transparent, clipping), stacking and the dirty region.
#include "tests/toolkit/Fixture.h"
#include "tools/Png.h"

namespace {

const Pixel kRed = MakePixel(255, 0, 0);
const Pixel kBlue = MakePixel(0, 0, 255);
const Pixel kGreen = MakePixel(0, 255, 0);
const Pixel kYellow = MakePixel(255, 255, 0);
const Pixel kBlack = MakePixel(0, 0, 0);
const Pixel kGray = ToPixel(clGray);

const char* kLayout = R"(
object F: TForm
  ClientWidth = 120
  ClientHeight = 80
  Color = clBlack
  object Sized: TImage
    Left = 0
    Top = 0
    Width = 50
    Height = 50
    AutoSize = True
    Picture = red20
  end
  object Clipped: TImage
    Left = 30
    Top = 0
    Width = 10
    Height = 30
    Picture = red20
  end
  object Stretched: TImage
    Left = 50
    Top = 0
    Width = 20
    Height = 20
    Stretch = True
    Picture = quad2
  end
  object Ground: TImage
    Left = 80
    Top = 0
    Width = 20
    Height = 20
    Stretch = True
    Picture = red20
  end
  object Keyed: TImage
    Left = 80
    Top = 0
    AutoSize = True
    Transparent = True
    Picture = keyed4
  end
  object Box: TPanel
    Left = 0
    Top = 40
    Width = 30
    Height = 30
    Color = clGray
    object Spill: TImage
      Left = 20
      Top = 20
      AutoSize = True
      Picture = red20
    end
  end
end
)";

TEST(Pictures, AutoSizeActsOnlyWhenAPictureIsAssigned) {
  Harness h(kLayout);
  auto* img = h.form->Get<TImage>("Sized");
  EXPECT_EQ(img->Width(), 20);
  EXPECT_EQ(img->Height(), 20);
  img->SetWidth(5);
  h.drive.Advance(50);
  EXPECT_EQ(img->Width(), 5);  // a width set later stays
  EXPECT_EQ(h.drive.Frame().At(4, 4), kRed);
  EXPECT_EQ(h.drive.Frame().At(5, 4), kBlack);  // cut at the control's right edge
  img->SetPicture(*h.pictures.Picture("blue10x5"));
  EXPECT_EQ(img->Width(), 10);
  EXPECT_EQ(img->Height(), 5);
  // Assigning a copy of another image's picture: the source keeps its own.
  auto* clipped = h.form->Get<TImage>("Clipped");
  img->SetPicture(clipped->Picture());
  EXPECT_EQ(img->Width(), 20);
  EXPECT_TRUE(clipped->Picture().HasGraphic());
}

// The window is shown only once its first frame has been composed and presented
// in it, so that the first thing the desktop shows of it is the whole picture.
TEST(Pictures, TheWindowIsShownWithItsWholeFirstFrame) {
  Harness h(kLayout);
  const Surface& first = h.platform.ShownFirst();
  ASSERT_FALSE(first.Pixels.empty()) << "the window was not shown";
  EXPECT_TRUE(first.Pixels == h.form->RenderAll().Pixels);
  EXPECT_EQ(first.At(5, 45), kGray);
}

TEST(Pictures, DrawnFromTopLeftClippedStretchedOrKeyed) {
  Harness h(kLayout);
  const Surface& f = h.drive.Frame();
  // Without AutoSize the picture is drawn at its own size and clipped to the control.
  EXPECT_EQ(f.At(39, 19), kRed);
  EXPECT_EQ(f.At(40, 19), kBlack);
  EXPECT_EQ(f.At(35, 25), kBlack);  // below the picture, inside the control
  // Stretch scales the 2 x 2 quadrants to 10 x 10 each.
  EXPECT_EQ(f.At(50, 0), kRed);
  EXPECT_EQ(f.At(69, 0), kGreen);
  EXPECT_EQ(f.At(50, 19), kBlue);
  EXPECT_EQ(f.At(69, 19), kYellow);
  // Transparent: only the black pixel of the keyed picture is drawn over the red below.
  EXPECT_EQ(f.At(81, 1), kBlack);
  EXPECT_EQ(f.At(80, 3), kRed);
  EXPECT_EQ(f.At(83, 0), kRed);
  // A panel fills itself in its colour and clips its children.
  EXPECT_EQ(f.At(5, 45), kGray);
  EXPECT_EQ(f.At(25, 65), kRed);
  EXPECT_EQ(f.At(31, 65), kBlack);
  EXPECT_EQ(f.At(25, 71), kBlack);
}

TEST(Pictures, TheSeeThroughColourIsTheBottomLeftPixel) {
  // Every corner of the picture has a colour of its own: only the bottom-left one's
  // pixels, wherever they lie, let the window's gray show through, whether the
  // picture is drawn at its own size or stretched to twice it.
  Harness h(R"(
object F: TForm
  ClientWidth = 20
  ClientHeight = 10
  Color = clGray
  object Plain: TImage
    AutoSize = True
    Transparent = True
    Picture = corners4
  end
  object Doubled: TImage
    Left = 10
    Width = 8
    Height = 8
    Stretch = True
    Transparent = True
    Picture = corners4
  end
end
)");
  const TBitmap& picture = *h.pictures.Picture("corners4")->Bitmap();
  const Pixel key = picture.At(0, 3);
  const Surface& f = h.drive.Frame();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Pixel expected = picture.At(x, y) == key ? kGray : picture.At(x, y);
      EXPECT_EQ(f.At(x, y), expected) << "plain " << x << "," << y;
      for (int d = 0; d < 4; ++d)
        EXPECT_EQ(f.At(10 + 2 * x + d % 2, 2 * y + d / 2), expected) << "doubled " << x << "," << y;
    }
  }
}

TEST(Pictures, AnImageWithoutPictureDrawsNothing) {
  Harness h(kLayout);
  auto* img = h.form->Get<TImage>("Sized");
  img->SetPicture(TPicture());
  h.drive.Advance(10);
  EXPECT_EQ(h.drive.Frame().At(5, 5), kBlack);
}

TEST(Painting, OnlyWhatChangedIsRecomposed) {
  Harness h(kLayout);
  auto* img = h.form->Get<TImage>("Sized");
  // Setting a property to the value it has invalidates nothing.
  img->SetBounds(img->Left(), img->Top(), img->Width(), img->Height());
  img->SetVisible(true);
  img->SetPicture(img->Picture());
  h.form->Get<TImage>("Keyed")->SetTransparent(true);
  EXPECT_TRUE(h.form->DirtyRegion().empty());
  // Narrowing an image drawn from its corner repaints only the strip it gives up.
  img->SetWidth(10);
  EXPECT_EQ(h.form->DirtyRegion(), std::vector<TRect>{TRect::FromBounds(10, 0, 10, 20)});
  h.drive.Advance(1);
  EXPECT_EQ(h.platform.LastPresented(), std::vector<TRect>{TRect::FromBounds(10, 0, 10, 20)});
  // Widening it again repaints the strip it covers; a stretched picture repaints whole.
  img->SetWidth(15);
  EXPECT_EQ(h.form->DirtyRegion(), std::vector<TRect>{TRect::FromBounds(10, 0, 5, 20)});
  h.drive.Advance(1);
  h.form->Get<TImage>("Stretched")->SetWidth(10);
  EXPECT_EQ(h.form->DirtyRegion(), std::vector<TRect>{TRect::FromBounds(50, 0, 20, 20)});
  h.drive.Advance(1);
  // Hiding a child of a panel repaints only the part the panel shows.
  h.form->Get<TImage>("Spill")->Hide();
  ASSERT_EQ(h.form->DirtyRegion().size(), 1u);
  EXPECT_EQ(h.form->DirtyRegion()[0], TRect::FromBounds(20, 60, 10, 10));
  h.drive.Advance(1);
  // The frame built from dirty rectangles equals a full recomposition.
  Surface full = h.form->RenderAll();
  EXPECT_EQ(h.drive.Frame().Pixels, full.Pixels);
}

TEST(Painting, APanelShowsItsColourWhereverNoOpaqueChildCovers) {
  Harness h(R"(
object F: TForm
  ClientWidth = 70
  ClientHeight = 50
  Color = clBlack
  object Back: TPanel
    Left = 0
    Top = 0
    Width = 70
    Height = 50
    Color = clGray
    object Cover: TImage
      Left = 0
      Top = 0
      Width = 20
      Height = 20
      Stretch = True
      Picture = quad2
    end
    object Short: TImage
      Left = 25
      Top = 0
      Width = 20
      Height = 30
      Picture = red20
    end
    object Hidden: TImage
      Left = 0
      Top = 22
      Width = 20
      Height = 20
      Stretch = True
      Visible = False
      Picture = red20
    end
    object See: TImage
      Left = 50
      Top = 0
      AutoSize = True
      Transparent = True
      Picture = keyed4
    end
    object Words: TLabel
      Left = 50
      Top = 30
      Caption = 'Hi'
    end
  end
end
)");
  auto same = [&h] { return h.drive.Frame().Pixels == h.form->RenderAll().Pixels; };
  const Surface& f = h.drive.Frame();
  EXPECT_EQ(f.At(0, 0), kRed);
  EXPECT_EQ(f.At(22, 5), kGray);   // between two pictures
  EXPECT_EQ(f.At(30, 25), kGray);  // below a picture shorter than its image
  EXPECT_EQ(f.At(5, 30), kGray);   // under a hidden picture
  EXPECT_EQ(f.At(50, 3), kGray);   // through a see-through pixel
  EXPECT_EQ(f.At(51, 1), kBlack);
  EXPECT_TRUE(same());
  // Whatever moves, the frame painted piece by piece equals one painted whole.
  h.form->Get<TImage>("Cover")->Hide();
  h.drive.Advance(1);
  EXPECT_EQ(f.At(0, 0), kGray);
  EXPECT_TRUE(same());
  h.form->Get<TImage>("Hidden")->Show();
  h.form->Get<TImage>("Short")->SetBounds(10, 10, 20, 30);
  h.form->Get<TLabel>("Words")->SetCaption("Hello");
  h.drive.Advance(1);
  EXPECT_EQ(f.At(5, 30), kRed);
  EXPECT_TRUE(same());
  h.form->Get<TImage>("Short")->SetWidth(5);
  h.form->Get<TLabel>("Words")->SetTransparent(true);
  h.drive.Advance(1);
  EXPECT_TRUE(same());
}

TEST(Painting, AChildUnderAnOpaqueOneShowsAgainWhenThatGoes) {
  Harness h(R"(
object F: TForm
  ClientWidth = 60
  ClientHeight = 30
  Color = clBlack
  object Under: TImage
    Left = 0
    Top = 0
    AutoSize = True
    Picture = red20
  end
  object Over: TImage
    Left = 0
    Top = 0
    Width = 20
    Height = 20
    Stretch = True
    Picture = quad2
  end
  object Below: TImage
    Left = 30
    Top = 0
    AutoSize = True
    Picture = red20
  end
  object Part: TImage
    Left = 30
    Top = 10
    Width = 20
    Height = 20
    Picture = blue10x5
  end
  object Lid: TPanel
    Left = 30
    Top = 0
    Width = 10
    Height = 10
    Color = clGreen
  end
end
)");
  auto same = [&h] { return h.drive.Frame().Pixels == h.form->RenderAll().Pixels; };
  const Surface& f = h.drive.Frame();
  EXPECT_EQ(f.At(1, 1), kRed);  // the top-left quadrant of the picture on top
  EXPECT_EQ(f.At(15, 15), kYellow);
  EXPECT_EQ(f.At(32, 2), ToPixel(clGreen));
  EXPECT_EQ(f.At(32, 12), kBlue);  // a picture smaller than its image covers only itself
  EXPECT_EQ(f.At(45, 12), kRed);
  EXPECT_EQ(f.At(32, 17), kRed);
  // A repaint inside the picture on top skips the one under it, and looks the same.
  h.form->InvalidateWindowRect({0, 0, 10, 10});
  h.drive.Advance(1);
  EXPECT_TRUE(same());
  h.form->Get<TImage>("Over")->Hide();
  h.drive.Advance(1);
  EXPECT_EQ(f.At(15, 15), kRed);
  EXPECT_TRUE(same());
  h.form->Get<TPanel>("Lid")->Hide();
  h.drive.Advance(1);
  EXPECT_EQ(f.At(32, 2), kRed);
  EXPECT_TRUE(same());
  h.form->Get<TImage>("Over")->Show();
  h.form->Get<TImage>("Over")->SetWidth(10);  // covers only half of what lies below
  h.drive.Advance(1);
  EXPECT_EQ(f.At(15, 15), kRed);
  EXPECT_TRUE(same());
}

TEST(Painting, StretchingTakesTheNearestSourcePixelWhereverItIsClipped) {
  // A picture whose every pixel is told apart: column in red, row in green.
  auto picture = [](int w, int h) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.Set(x, y, MakePixel(x, y, 200));
    return b;
  };
  struct Case {
    int SrcW, SrcH;
    TRect Target;  // in canvas coordinates
    TRect Clip;    // in surface coordinates
    bool Keyed = false;
  };
  const Case cases[] = {
      {3, 2, {0, 0, 10, 7}, {0, 0, 40, 40}},           // enlarged
      {12, 9, {0, 0, 5, 4}, {0, 0, 40, 40}},           // shrunk
      {12, 570 / 30, {2, 3, 37, 22}, {9, 5, 31, 17}},  // clipped on every side
      {7, 7, {-4, -2, 20, 20}, {0, 0, 40, 40}},        // starting outside the surface
      {2, 3, {0, 0, 37, 36}, {0, 4, 40, 40}},          // long runs of columns, rows again and again
      {2, 3, {1, 0, 36, 33}, {0, 0, 40, 40}, true},    // the same with its bottom-left colour left out
  };
  const TPoint origin{3, 1};
  Harness h(kLayout);  // for its text engine, which stretching does not use
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.SrcW) + "x" + std::to_string(c.SrcH));
    const TBitmap bmp = picture(c.SrcW, c.SrcH);
    Surface s(40, 40);
    TCanvas canvas(s, origin, c.Clip, h.platform.Text());
    canvas.StretchDraw(c.Target, bmp, c.Keyed);
    const TRect full = c.Target.Offset(origin.X, origin.Y);
    const TRect drawn = full.Intersect(c.Clip).Intersect(s.Bounds());
    for (int y = 0; y < s.Height; ++y)
      for (int x = 0; x < s.Width; ++x) {
        Pixel want = 0;
        if (drawn.Contains(x, y))
          want = bmp.At((x - full.Left) * c.SrcW / full.Width(), (y - full.Top) * c.SrcH / full.Height());
        if (c.Keyed && want == bmp.TransparentColor()) want = 0;
        ASSERT_EQ(s.At(x, y), want) << "at " << x << ", " << y;
      }
  }
}

TEST(Painting, AKeyedPictureLeavesOutItsKeyWhereverItIsClippedAndAfterAChange) {
  // Key-coloured holes inside rows, a row all key, and shown pixels at both edges.
  TBitmap bmp(9, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) bmp.Set(x, y, (x + 2 * y) % 4 == 1 || y == 2 ? 0 : MakePixel(10 * x, 10 * y, 99));
  bmp.Set(0, 4, 0);  // the key
  const TRect clips[] = {{0, 0, 40, 40}, {6, 4, 12, 8}, {7, 0, 9, 40}, {0, 5, 40, 6}};
  Harness h(kLayout);  // for its text engine, which pictures do not use
  auto check = [&](const TBitmap& b) {
    for (const TRect& clip : clips) {
      SCOPED_TRACE(std::to_string(clip.Left) + "," + std::to_string(clip.Top));
      Surface s(40, 40);
      for (Pixel& p : s.Pixels) p = kRed;
      TCanvas canvas(s, {1, 2}, clip, h.platform.Text());
      canvas.Draw(3, 1, b, true);
      for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x) {
          const int bx = x - 4, by = y - 3;
          Pixel want = kRed;
          if (clip.Contains(x, y) && bx >= 0 && bx < b.Width() && by >= 0 && by < b.Height() &&
              b.At(bx, by) != b.TransparentColor())
            want = b.At(bx, by);
          ASSERT_EQ(s.At(x, y), want) << "at " << x << ", " << y;
        }
    }
  };
  check(bmp);
  // Drawn once, then changed: the holes it had are not kept.
  TBitmap changed = bmp;
  changed.Set(1, 0, MakePixel(1, 2, 3));
  changed.Set(0, 0, 0);
  check(changed);
  check(bmp);
}

TEST(Painting, ASoftEdgeIsLaidOverWhatLiesBeneathWhereverItIsClipped) {
  // Key pixels that are the picture's soft edge, at the rows' ends and inside them,
  // over a ground of a different colour at each pixel.
  TBitmap bmp(6, 3, MakePixel(20, 40, 60));
  const std::vector<SoftEdge::Dot> dots = {{0, 0, MakePixel(1, 0, 0), 1},
                                           {5, 0, MakePixel(100, 50, 0), 128},
                                           {2, 1, MakePixel(254, 254, 254), 254},
                                           {3, 1, MakePixel(0, 0, 0), 77},
                                           {5, 2, MakePixel(9, 99, 199), 200}};
  bmp.Set(0, 2, 0);
  for (const SoftEdge::Dot& d : dots) bmp.Set(d.X, d.Y, 0);
  bmp.SetSoft(SoftEdge::Of(bmp.Height(), dots));
  auto ground = [](int x, int y) { return MakePixel(x * 13 % 256, y * 29 % 256, (x * y + 31) % 256); };
  auto over = [](Pixel under, const SoftEdge::Dot& d) {
    Pixel p = 0;
    for (int shift : {16, 8, 0}) {
      const unsigned ink = (d.Ink >> shift) & 0xFF, u = (under >> shift) & 0xFF;
      p |= (ink + (u * (255 - d.Alpha) + 127) / 255) << shift;
    }
    return p;
  };
  Harness h(kLayout);
  for (const TRect& clip : {TRect{0, 0, 20, 20}, TRect{4, 2, 8, 4}, TRect{9, 0, 10, 20}}) {
    SCOPED_TRACE(std::to_string(clip.Left) + "," + std::to_string(clip.Top));
    Surface s(20, 20);
    for (int y = 0; y < s.Height; ++y)
      for (int x = 0; x < s.Width; ++x) s.At(x, y) = ground(x, y);
    TCanvas canvas(s, {1, 1}, clip, h.platform.Text());
    canvas.Draw(3, 1, bmp, true);
    for (int y = 0; y < s.Height; ++y)
      for (int x = 0; x < s.Width; ++x) {
        const int bx = x - 4, by = y - 2;
        Pixel want = ground(x, y);
        const bool inside = clip.Contains(x, y) && bx >= 0 && bx < bmp.Width() && by >= 0 && by < bmp.Height();
        if (inside && bmp.At(bx, by) != 0) want = bmp.At(bx, by);
        for (const SoftEdge::Dot& d : dots)
          if (inside && d.X == bx && d.Y == by) want = over(ground(x, y), d);
        ASSERT_EQ(s.At(x, y), want) << "at " << x << ", " << y;
      }
  }
}

// A line whose mask has every coverage: row y, column x covers x (so each row runs
// from none through partly covered to solid ink, then partly covered again).
class EveryCoverage : public TextEngine {
 public:
  EveryCoverage() {
    mask_.Width = 300;
    mask_.Height = 256;
    mask_.Alpha.resize(300 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 300; ++x) mask_.Alpha[static_cast<size_t>(y) * 300 + x] = x < 256 ? x : 511 - x;
    mask_.FindInk();
  }
  TPoint Measure(std::string_view, const TFont&) override { return {mask_.Width, mask_.Height}; }
  const TextMask& Render(std::string_view, const TFont&) override { return mask_; }
  TextPlacement Placement(const TFont&) override { return {}; }

 private:
  TextMask mask_;
};

TEST(Painting, TextIsLaidOnByItsCoverageRoundedToTheNearestWhereverItIsClipped) {
  EveryCoverage text;
  const TRect clips[] = {{0, 0, 302, 260}, {101, 7, 257, 200}};
  for (TColor colour : {RGB(0, 255, 128), RGB(255, 1, 77)}) {
    for (const TRect& clip : clips) {
      SCOPED_TRACE(std::to_string(clip.Left));
      // Row y lies over every level of each channel.
      Surface s(302, 260);
      for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x) s.At(x, y) = MakePixel(y & 255, 255 - (y & 255), (y * 7) & 255);
      const Surface under = s;
      TCanvas canvas(s, {1, 2}, clip, text);
      TFont font;
      font.Color = colour;
      canvas.TextOut(1, 1, "every", font);
      const int ink[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
      for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x) {
          Pixel want = under.At(x, y);
          const int mx = x - 2, my = y - 3;
          if (clip.Contains(x, y) && mx >= 0 && mx < 300 && my >= 0 && my < 256) {
            const int a = mx < 256 ? mx : 511 - mx;
            int c[3];
            for (int i = 0; i < 3; ++i) {
              const int d = static_cast<int>((want >> (16 - 8 * i)) & 0xFF);
              c[i] = (ink[i] * a + d * (255 - a) + 127) / 255;
            }
            want = MakePixel(c[0], c[1], c[2]);
          }
          ASSERT_EQ(s.At(x, y), want) << "at " << x << ", " << y;
        }
    }
  }
}

// A backend that cannot lend the window's pixels, as with some window surfaces.
class NoBufferPlatform : public HeadlessPlatform {
 public:
  PixelView FrameBuffer() override { return {}; }
};

TEST(Painting, TheFrameIsComposedInTheWindowOrApartAndShownTheSame) {
  std::vector<TRect> shownLent;
  {
    Harness lent(kLayout);
    EXPECT_EQ(lent.form->Frame().Data, lent.platform.Frame().Pixels.data());
    lent.form->Get<TImage>("Sized")->SetWidth(7);
    lent.form->Get<TPanel>("Box")->Hide();
    lent.drive.Advance(1);
    shownLent = lent.platform.LastPresented();
  }
  struct Apart : HeadlessRun<NoBufferPlatform> {
    Resource pictures = FixturePictures();
    LogForm* form = nullptr;
  } run;
  run.app.CreateForm(run.form);
  run.form->LoadLayout(kLayout, run.pictures);
  run.drive.Start();
  LogForm* form = run.form;
  NoBufferPlatform& platform = run.platform;
  HeadlessDriver& drive = run.drive;
  EXPECT_NE(form->Frame().Data, platform.Frame().Pixels.data());
  EXPECT_EQ(drive.Frame().Pixels, form->RenderAll().Pixels);
  // Only what changed is copied over, and the window shows the whole frame.
  form->Get<TImage>("Sized")->SetWidth(7);
  form->Get<TPanel>("Box")->Hide();
  drive.Advance(1);
  EXPECT_EQ(platform.LastPresented(), shownLent);
  EXPECT_EQ(drive.Frame().Pixels, form->RenderAll().Pixels);
}

// A backend that lends two buffers in turn, each brought up to date with the
// window's frame before it is lent, as the buffers a Wayland compositor reads
// take turns.
class TwoBufferPlatform : public HeadlessPlatform {
 public:
  PixelView FrameBuffer() override {
    const PixelView window = HeadlessPlatform::FrameBuffer();
    if (window.Empty()) return {};
    turn_ = 1 - turn_;
    ++lent_;
    Surface& lent = buffers_[turn_];
    lent = Frame();
    return lent.View();
  }
  int Lent() const { return lent_; }

 private:
  int lent_ = 0;
  Surface buffers_[2];
  int turn_ = 0;
};

TEST(Painting, AFrameLentInBuffersThatTakeTurnsIsRecomposedOnlyWhereItChanged) {
  std::vector<TRect> shownOne;
  {
    Harness one(kLayout);
    one.form->Get<TImage>("Sized")->SetWidth(7);
    one.form->Get<TPanel>("Box")->Hide();
    one.drive.Advance(1);
    shownOne = one.platform.LastPresented();
  }
  struct Turns : HeadlessRun<TwoBufferPlatform> {
    Resource pictures = FixturePictures();
    LogForm* form = nullptr;
  } run;
  run.app.CreateForm(run.form);
  run.form->LoadLayout(kLayout, run.pictures);
  run.drive.Start();
  EXPECT_EQ(run.drive.Frame().Pixels, run.form->RenderAll().Pixels);
  // Each pass is lent the other buffer: only what changed is composed and shown.
  run.form->Get<TImage>("Sized")->SetWidth(7);
  run.form->Get<TPanel>("Box")->Hide();
  run.drive.Advance(1);
  EXPECT_NE(run.form->Frame().Data, run.platform.Frame().Pixels.data());
  EXPECT_EQ(run.platform.LastPresented(), shownOne);
  EXPECT_EQ(run.drive.Frame().Pixels, run.form->RenderAll().Pixels);
}

// A buffer lent while the compositor still holds the other costs a second
// buffer: a pass with nothing to paint asks for none.
TEST(Painting, APassWithNothingToPaintBorrowsNoBuffer) {
  struct Turns : HeadlessRun<TwoBufferPlatform> {
    Resource pictures = FixturePictures();
    LogForm* form = nullptr;
  } run;
  run.app.CreateForm(run.form);
  run.form->LoadLayout(kLayout, run.pictures);
  run.drive.Start();
  const int atStart = run.platform.Lent();
  for (int pass = 0; pass < 5; ++pass) run.drive.Advance(20);
  EXPECT_EQ(run.platform.Lent(), atStart);
  run.form->Get<TPanel>("Box")->Hide();
  run.drive.Advance(1);
  EXPECT_EQ(run.platform.Lent(), atStart + 1);
  EXPECT_EQ(run.drive.Frame().Pixels, run.form->RenderAll().Pixels);
}

TEST(Painting, PngOfTheFrameHasTheRightHeader) {
  Harness h(kLayout);
  std::string png = ToPng(h.drive.Frame().ToBitmap());
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace

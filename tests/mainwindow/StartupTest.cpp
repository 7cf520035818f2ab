// The window as the player first sees it, the window frame, the keyboard and closing.
#include <fstream>

#include "tests/support/MainWindow.h"
#include "toolkit/Layout.h"
#include "tools/Png.h"
#include "ui/UrlLabel.h"

namespace {

// Compares a freshly started game with a hand-written table of its controls, then probes pixels,
// timers, pictures, tab order, closing and repainting. FirstState builds the table as one
// container per parent control, and the first test walks it beside the live control tree, with
// Find turning names into controls. The other tests read the form, the platform's window record or
// a drawn frame directly. Googletest makes a new GameTest for each test, so a pick made in one
// does not reach the next.
constexpr int kAny = -9999;  // a label's size follows its text

// Left and Top count from the parent's corner, not the window's. Panelknappar at (8, 217) inside
// PanelSpel at (8, 8) therefore lies at window (16, 225).
struct Placed {
  std::string Name;
  int Left, Top, Width, Height;
  bool Visible;
};

// Children are compared by index with the parent's Controls(), so moving an entry here fails the
// test even when its numbers are right.
struct Container {
  std::string Name;
  std::vector<Placed> Children;  // in layout order
};

// The controls right after start-up: the stored layout as the first new game left it.
std::vector<Container> FirstState() {
  std::vector<Container> c;
  c.push_back({"MainForm",
               {{"Imagelogo", 8, 584, 710, 70, true},
                {"Imagenew2", 520, 621, 188, 33, true},
                {"imagestart2", 520, 584, 187, 37, true},
                {"Image34", 728, 584, 240, 70, true},
                {"Imagerestart", 519, 584, 189, 37, false},
                {"Imagenew", 519, 621, 189, 33, false},
                {"UrlLabel1", 793, 615, kAny, kAny, true},
                {"PanelSpel", 8, 8, 710, 570, true},
                {"Panellevel", 728, 8, 240, 570, true}}});
  Container board{"PanelSpel",
                  {{"Imagebaklinje", 0, 0, 710, 570, true},
                   {"imgbak4", 8, 448, 694, 100, true},
                   {"imgbak3", 8, 344, 694, 100, true},
                   {"imgbak2", 8, 112, 694, 100, true},
                   {"imgbak1", 8, 8, 694, 100, true}}};
  // The rows are 100 high. The second ends at 212 and the third begins at 344, which leaves room
  // between them for Panelknappar, from 217 to 338.
  const int rowTops[4] = {8, 112, 344, 448};
  // Seven sticks to a row, 99 apart but 100 wide, so neighbours share one pixel column. Image9
  // gives 8 % 7 = 1 and 8 / 7 = 1, hence left 107, top 112. Image28 ends at 602 + 100 = 702, just
  // where the row background ends (8 + 694).
  for (int n = 1; n <= 28; ++n)
    board.Children.push_back(
        {"Image" + std::to_string(n), 8 + 99 * ((n - 1) % 7), rowTops[(n - 1) / 7], 100, 100, true});
  // These follow the 28 sticks in the panel's order, so they have to be appended after the loop
  // above.
  for (Placed p : std::vector<Placed>{{"LabelFusk", 14, 552, kAny, kAny, false},
                                      {"level1c", 216, 528, 100, 100, false},
                                      {"level2c", 496, 509, 100, 100, false},
                                      {"level3c", 392, 453, 100, 100, false},
                                      {"level3d", 584, 461, 100, 100, false},
                                      {"level4d", 592, 469, 100, 100, false},
                                      {"level1d", 256, 525, 100, 100, false},
                                      {"level2d", 552, 533, 100, 100, false},
                                      {"Imagerod", 602, 448, 100, 100, false},
                                      {"level5c", 160, 424, 100, 100, false},
                                      {"level5d", 240, 360, 100, 100, false},
                                      {"level4c", 453, 389, 100, 100, false},
                                      {"Imagegoal", 503, 448, 100, 100, true},
                                      {"youwin", 8, 8, 690, 100, true},
                                      {"Imagepil", 552, 48, 144, 387, true},
                                      {"Panelknappar", 8, 217, 694, 121, true}})
    board.Children.push_back(p);
  // push_back stores a copy, so the board must be complete by now; a child added to it later would
  // be missing from the table.
  c.push_back(board);
  // The five push buttons count as visible though their top of -200 puts them above the strip.
  // Visible here means the control's own flag, not that the player can see it.
  c.push_back({"Panelknappar",
               {{"Image30", 230, 0, 232, 121, true},
                {"Image31", 461, 0, 232, 121, true},
                {"Image29", -1, 0, 232, 121, true},
                {"Imagekort1", -1, 0, 232, 121, true},
                {"Imagekort2", 230, 0, 232, 121, true},
                {"Imagekort3", 461, 0, 232, 121, true},
                {"Imagekort11", -1, 0, 232, 121, false},
                {"Imagekort33", 461, 0, 232, 121, false},
                {"imagekort22", 230, 0, 232, 121, false},
                {"Imagecomputer", 230, 0, 232, 121, false},
                {"imagewin", 230, 0, 232, 121, false},
                {"Imagelose", 230, 0, 232, 121, false},
                {"ButtonNew", 16, -200, 75, 25, true},
                {"valett", 96, -200, 75, 25, true},
                {"valtva", 104, -200, 75, 25, true},
                {"valtre", 184, -200, 75, 25, true},
                {"ButtonRestartLevel", 16, -200, 75, 25, true}}});
  // The ladder panels wait at top 600, below the bottom edge of their 570-high parent. Just the
  // first has its visible flag set.
  c.push_back({"Panellevel",
               {{"Imagebaklev", 0, 0, 240, 570, true},
                {"Panellev1", 20, 600, 200, 100, true},
                {"Panellev2", 20, 600, 200, 100, false},
                {"Panellev3", 20, 600, 200, 100, false},
                {"Panellev4", 20, 600, 200, 100, false},
                {"Panellev5", 20, 600, 200, 100, false}}});
  // Entry 0 is a filler, so that the level number can index both arrays directly.
  const int bLeft[6] = {0, 60, 76, 20, 84, 52};
  const int bTop[6] = {0, 0, 0, 24, 0, 0};
  for (int n = 1; n <= 5; ++n) {
    const std::string d = std::to_string(n);
    Container panel{("Panellev" + d),
                    {{("level" + d + "a"), 0, 0, 100, 100, true},
                     {("level" + d + "bb"), 100, 0, 100, 100, true},
                     {("Labellev" + d), 64, 69, kAny, kAny, true}}};
    // Image32 exists on the first ladder panel alone and comes between the label and the hidden
    // picture. Adding it after the next push would break the order check.
    if (n == 1) panel.Children.push_back({"Image32", 174, 31, 18, 21, true});
    panel.Children.push_back({("level" + d + "b"), bLeft[n], bTop[n], 100, 100, false});
    c.push_back(panel);
  }
  return c;
}

// Gives null when the component found is not a control, so callers compare or assert before using
// the result.
TControl* Find(TMainForm& form, const std::string& name) { return dynamic_cast<TControl*>(form.FindComponent(name)); }

}  // namespace

TEST_F(GameTest, FirstStateHasEveryControlInItsPlaceAndOrder) {
  EXPECT_TRUE(Form().UnboundFields().empty());
  for (const Container& c : FirstState()) {
    SCOPED_TRACE(c.Name);
    // The form is the root of the search and is taken directly; the other containers are looked up
    // by name and must be able to hold children.
    auto* container =
        c.Name == "MainForm" ? static_cast<TWinControl*>(&Form()) : dynamic_cast<TWinControl*>(Find(Form(), c.Name));
    ASSERT_NE(container, nullptr);
    const std::vector<TControl*>& kids = container->Controls();
    // An assertion rather than an expectation, because the loop below indexes both lists with the
    // same i. A mismatch ends the whole test, leaving later containers unchecked.
    ASSERT_EQ(kids.size(), c.Children.size());
    for (size_t i = 0; i < kids.size(); ++i) {
      const Placed& p = c.Children[i];
      SCOPED_TRACE(p.Name);
      EXPECT_EQ(kids[i]->Name, p.Name);
      EXPECT_EQ(kids[i]->Left(), p.Left);
      EXPECT_EQ(kids[i]->Top(), p.Top);
      // kAny in Width exempts the height as well; position, name and visibility are still checked.
      if (p.Width != kAny) {
        EXPECT_EQ(kids[i]->Width(), p.Width);
        EXPECT_EQ(kids[i]->Height(), p.Height);
      }
      EXPECT_EQ(kids[i]->Visible(), p.Visible);
    }
  }
}

TEST_F(GameTest, FirstStateIsLevelOneWithSevenSticksAndAllCards) {
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(TakenCount, 21);
  for (int i = 0; i < kStickCount; ++i) {
    // Sticks go from the low end: entries 0 to 20 are gone, and 21 to 27 hold their own number, 22
    // to 28. That leaves 28 - 21 = 7 in play.
    EXPECT_EQ(Sticks[i], i < 21 ? 0 : i + 1) << i;
    EXPECT_EQ(StickSlots[i].Shown, i < 21 ? 0 : 1) << i;
    // Slots count from 0 and image names from 1, so slot 21 belongs to Image22.
    EXPECT_EQ(StickSlots[i].Image, Find(Form(), "Image" + std::to_string(i + 1))) << i;
  }
  EXPECT_EQ(OfferedCards(), "123");
  EXPECT_EQ(OfferedButtons(), "123");
  // SamePicture compares bitmap contents and is false if either side has no picture, so these
  // lines also prove that the pictures are loaded.
  EXPECT_TRUE(SamePicture(Form().Image1, Form().level1a));
  EXPECT_TRUE(SamePicture(Form().Image26, Form().level1a));
  EXPECT_TRUE(SamePicture(Form().Image27, Form().level1b));
  EXPECT_TRUE(SamePicture(Form().Image28, Form().level1c));
  EXPECT_TRUE(SamePicture(Form().Imagerod, Form().level1d));
  EXPECT_TRUE(SamePicture(Form().imgbak4, Form().imgbak1));
  EXPECT_FALSE(Form().Timerrod->Enabled());
  EXPECT_FALSE(Form().Timerdator->Enabled());
  EXPECT_TRUE(Form().TimerSynlig->Enabled());
  EXPECT_TRUE(Form().Timerstart->Enabled());
  EXPECT_TRUE(Form().Timerslackkort->Enabled());
  EXPECT_EQ(Form().LabelFusk->Caption(), "Hints...");
  // Seeded once, at creation; a new game does not seed again.
  EXPECT_EQ(platform.SeedCount(), 1);
  // Called directly, without a click, so the seed count can change through this handler alone.
  Form().ButtonNewClick(nullptr);
  EXPECT_EQ(platform.SeedCount(), 1);
}

TEST_F(GameTest, FirstFrameShowsTheBoard) {
  const Surface& frame = drive.Frame();
  // The size is asserted first because the pixel reads below rely on a frame this large.
  ASSERT_EQ(frame.Width, 976);
  ASSERT_EQ(frame.Height, 662);
  // Kept beside the test (its working directory is the build's) for a look by eye.
  std::ofstream("first-frame.png", std::ios::binary) << ToPng(frame.ToBitmap());

  // Nothing covers the gap between the board and the ladder: the window's black.
  EXPECT_EQ(frame.At(722, 300), ToPixel(clBlack));
  // The fourth row holds level 1's sticks: Image22 at window (16, 456).
  const TBitmap& lamb = *Form().level1a->Picture().Bitmap();
  EXPECT_EQ(frame.At(16 + 50, 456 + 50), lamb.At(50, 50));
  // The first card at window (16 - 1, 225).
  const TBitmap& card = *Form().Imagekort1->Picture().Bitmap();
  // The card's left edge is at 15, so frame column 116 is card column 116 - 15 = 101; row 285 -
  // 225 = 60.
  EXPECT_EQ(frame.At(16 + 100, 225 + 60), card.At(101, 60));
}

TEST_F(GameTest, WindowFrameIsFixedCentredAndTitled) {
  EXPECT_EQ(Form().Caption, "Quillock");
  EXPECT_EQ(Form().ClientWidth(), 976);
  EXPECT_EQ(Form().ClientHeight(), 662);
  EXPECT_EQ(Form().Color, clBlack);
  EXPECT_EQ(Form().Font.Name, "MS Sans Serif");
  EXPECT_EQ(Form().Font.Height, -11);
  // The form's own properties were checked above; this is what the platform was given when the
  // window opened.
  const WindowSpec& w = platform.Window();
  EXPECT_TRUE(platform.WindowOpen());
  EXPECT_EQ(w.Caption, "Quillock");
  EXPECT_EQ(w.ClientWidth, 976);
  EXPECT_EQ(w.ClientHeight, 662);
  EXPECT_TRUE(w.Centered);
  EXPECT_FALSE(w.Resizable);
  EXPECT_TRUE(w.MinimizeBox);
  EXPECT_FALSE(w.MaximizeBox);
  // Icon is an optional, and reading through an empty one is undefined, so its presence is
  // asserted first.
  ASSERT_TRUE(w.Icon.has_value());
  EXPECT_EQ(w.Icon->Width, 32);
}

TEST_F(GameTest, LooksOfTheControls) {
  for (TImage* hand :
       {Form().Imagenew2, Form().imagestart2, Form().Imagerestart, Form().Imagenew, Form().Imagekort1,
        Form().Imagekort2, Form().Imagekort3, Form().Imagekort11, Form().imagekort22, Form().Imagekort33})
    EXPECT_EQ(hand->Cursor, crHandPoint) << hand->Name;
  // Image29 fills the same rectangle as Imagekort1 but keeps the ordinary cursor.
  EXPECT_EQ(Form().Image29->Cursor, crDefault);
  EXPECT_EQ(Form().UrlLabel1->Cursor, 5);
  // The expected text is derived from the build's setting, so changing that setting needs no edit
  // here.
  EXPECT_EQ(Form().UrlLabel1->Caption(), HostOf(QUILLOCK_MAKER_URL));
  EXPECT_EQ(Form().UrlLabel1->Font().Name, "Arial Narrow");
  EXPECT_EQ(Form().UrlLabel1->Font().Color, clWhite);
  EXPECT_EQ(Form().UrlLabel1->Font().Style, fsBold | fsUnderline);
  EXPECT_EQ(Form().Labellev3->Font().Name, "Arial Black");
  EXPECT_EQ(Form().Labellev3->Font().Height, -21);
  EXPECT_EQ(Form().Labellev3->Alignment, TAlignment::taCenter);
  EXPECT_EQ(Form().Labellev3->Caption(), "Level 3");
  EXPECT_TRUE(Form().LabelFusk->ParentFont());
  EXPECT_TRUE(Form().Imagegoal->Transparent());
  EXPECT_TRUE(Form().Imagepil->Transparent());
  EXPECT_TRUE(Form().imgbak3->Stretch());
  EXPECT_FALSE(Form().Imagebaklev->Stretch());
  EXPECT_EQ(Form().Imagebaklinje->Align(), TAlign::alClient);
  EXPECT_FALSE(Form().Image32->Picture().HasGraphic());
  EXPECT_EQ(Form().Panelknappar->Color, clGray);
  EXPECT_EQ(Form().Panellev4->Color, clGreen);
  EXPECT_EQ(Form().PanelSpel->Color, clBtnFace);

  struct TimerRow {
    TTimer* Timer;
    int Interval;
  };
  // Naming the type on the first entry is enough: the bare braces after it take no part in
  // deducing the list's element type. Timerdator's 2000 must agree with kComputerPause, which
  // EndPause uses to run out the pause.
  for (auto [timer, interval] : {TimerRow{Form().Timerrod, 500},
                                 {Form().TimerSynlig, 50},
                                 {Form().Timerdator, 2000},
                                 {Form().Timerpanellev, 50},
                                 {Form().Timerlevtext, 100},
                                 {Form().Timerslackkort, 5000},
                                 {Form().Timerstart, 500}})
    EXPECT_EQ(timer->Interval(), interval) << timer->Name;
}

// A picture that is one colour along each row is packed as one column: every
// image that shows one stretches it over its whole size, where drawn at its own
// size it would be a line.
void ExpectColumnsStretched(const TWinControl& parent, int& columns) {
  for (const TControl* c : parent.Controls()) {
    if (const auto* image = dynamic_cast<const TImage*>(c)) {
      const TBitmap* b = image->Picture().Bitmap();
      // An image without a picture gives a null bitmap and is passed over. An image one pixel wide
      // needs no stretching, so it is not counted either.
      if (b != nullptr && b->Width() == 1 && image->Width() > 1) {
        ++columns;
        EXPECT_TRUE(image->Stretch()) << image->Name << " shows a column picture unstretched";
      }
    }
    // Goes down into nested panels with the same counter, so the total covers the whole tree under
    // the first parent.
    if (const auto* inner = dynamic_cast<const TWinControl*>(c)) ExpectColumnsStretched(*inner, columns);
  }
}

TEST_F(GameTest, ColumnPicturesAreShownStretched) {
  int columns = 0;
  // The exact count matters: had the walk found no column pictures, its stretch check would never
  // have run and the test would pass empty.
  ExpectColumnsStretched(Form(), columns);
  // The board's backdrop and the four sky bands.
  EXPECT_EQ(columns, 5);
}

TEST_F(GameTest, TabOrderRunsThroughThePushButtonsFromNewGame) {
  std::vector<std::string> order;
  for (TWinControl* c : Form().TabStops()) order.push_back(c->Name);
  EXPECT_EQ(order, (std::vector<std::string>{"ButtonNew", "valett", "valtva", "valtre", "ButtonRestartLevel"}));
  // Focus starts on the first tab stop, even though that button lies above the visible strip.
  EXPECT_EQ(Form().ActiveControl(), Form().ButtonNew);
}

TEST_F(GameTest, ClosingEndsTheProgramEvenDuringThePause) {
  PickCard(2);
  // Makes sure the pause is really running, or the close below would prove nothing about it.
  ASSERT_TRUE(Form().Timerdator->Enabled());
  drive.Close();
  EXPECT_TRUE(app.Terminated());
}

TEST_F(GameTest, RestoringTheWindowLeavesGameAndTimersAlone) {
  PickCard(2);
  // Moves the clock 300 ms into the 2000 ms pause. Without this, a timer wrongly restarted by the
  // repaint would get the same due time and go unnoticed.
  drive.Advance(300);
  // Remembered rather than written out, because the computer's answer to the 5 sticks left is a
  // random take.
  const int32_t taken = TakenCount;
  const int64_t due = Form().Timerdator->DueMs();
  PlatformEvent expose;
  expose.Type = PlatformEvent::Kind::Expose;
  // The event goes straight to the application and painting is forced next, with no Advance
  // between, so a changed due time could come only from handling the expose.
  app.Dispatch(expose);
  app.PaintPending();
  EXPECT_EQ(TakenCount, taken);
  EXPECT_TRUE(Form().Timerdator->Enabled());
  EXPECT_EQ(Form().Timerdator->DueMs(), due);
  EXPECT_TRUE(Form().Imagecomputer->Visible());
}

// Pointer routing, clicks, capture and double clicks on a small fixture window.
#include <functional>

#include "tests/toolkit/Fixture.h"

namespace {

// Under and Over overlap at (30..60); Silent lies on top of Over without handlers;
// Hidden would cover everything if it were shown; the panel Pan is windowed and
// lies above Late although Late comes after it in the layout.
const char* kLayout = R"(
object F: TForm
  ClientWidth = 200
  ClientHeight = 150
  object Under: TImage
    Left = 10
    Top = 10
    Width = 50
    Height = 50
    OnClick = Click
    OnMouseMove = Move
  end
  object Over: TImage
    Left = 30
    Top = 30
    Width = 50
    Height = 50
    OnClick = Click
    OnMouseMove = Move
  end
  object Silent: TImage
    Left = 70
    Top = 70
    Width = 20
    Height = 20
  end
  object Hidden: TImage
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    Visible = False
    OnClick = Click
    OnMouseMove = Move
  end
  object Pan: TPanel
    Left = 100
    Top = 0
    Width = 100
    Height = 100
    Color = clGray
    object Inner: TImage
      Left = 0
      Top = 0
      Width = 20
      Height = 20
      OnClick = Click
      OnDblClick = DblClick
      OnMouseDown = Down
      OnMouseUp = Up
    end
  end
  object Late: TImage
    Left = 90
    Top = 0
    Width = 40
    Height = 40
    OnClick = Click
    OnMouseMove = Move
  end
end
)";

using Log = std::vector<std::string>;

TEST(Routing, ClickGoesToTopmostVisibleControlUnderPointer) {
  struct Case {
    int x, y;
    Log expected;
  } cases[] = {
      {15, 15, {"move Under 5,5", "click Under"}},          // only Under there; Hidden is skipped
      {40, 40, {"move Over 10,10", "click Over"}},          // the later of two overlapping images
      {75, 75, {}},                                         // Silent has no handler: nothing passes on
      {85, 45, {}},                                         // the bare form
      {105, 5, {"down Inner", "click Inner", "up Inner"}},  // the panel's child, over Late
      {110, 30, {}},                                        // the panel itself, no handler
      {95, 5, {"move Late 5,5", "click Late"}},             // left of the panel: Late
  };
  for (const Case& c : cases) {
    Harness h(kLayout);
    h.drive.Click(c.x, c.y);
    EXPECT_EQ(h.form->Log, c.expected) << "at " << c.x << "," << c.y;
  }
}

TEST(Routing, HiddenControlGetsNothingUntilShown) {
  Harness h(kLayout);
  auto* hidden = h.form->Get<TImage>("Hidden");
  h.drive.Click(5, 5);
  EXPECT_EQ(h.form->Log, Log{});
  hidden->Show();
  h.drive.Click(15, 15);
  EXPECT_EQ(h.form->Log, (Log{"move Hidden 15,15", "click Hidden"}));
}

TEST(Routing, HiddenPanelTakesNoPointerEvent) {
  // A panel over a picture, with a picture of its own inside: while hidden, neither
  // the panel nor what it holds takes a move, a press, a release or a click; the
  // picture below does.
  Harness h(R"(
object F: TForm
  ClientWidth = 100
  ClientHeight = 100
  object Below: TImage
    Width = 60
    Height = 60
    OnClick = Click
    OnMouseMove = Move
    OnMouseDown = Down
    OnMouseUp = Up
  end
  object Shut: TPanel
    Left = 10
    Top = 10
    Width = 40
    Height = 40
    Visible = False
    OnClick = Click
    OnMouseMove = Move
    OnMouseDown = Down
    OnMouseUp = Up
    object Held: TImage
      Width = 20
      Height = 20
      OnClick = Click
      OnDblClick = DblClick
      OnMouseMove = Move
      OnMouseDown = Down
      OnMouseUp = Up
    end
  end
end
)");
  auto* shut = h.form->Get<TPanel>("Shut");
  for (TPoint p : {PointIn(*shut, 5, 5), PointIn(*shut, 30, 30)}) {
    h.form->Clear();
    h.drive.Advance(1000);  // each click on its own, no double click
    h.Click(p);
    const std::string at = std::to_string(p.X) + "," + std::to_string(p.Y);
    EXPECT_EQ(h.form->Log, (Log{"move Below " + at, "down Below", "click Below", "up Below"}));
  }
  // Shown, it takes them; hidden again, it gives them up.
  shut->Show();
  h.form->Clear();
  h.drive.Advance(1000);
  h.Click(PointIn(*shut, 5, 5));
  EXPECT_EQ(h.form->Log, (Log{"move Held 5,5", "down Held", "click Held", "up Held"}));
  shut->Hide();
  h.form->Clear();
  h.drive.Advance(1000);
  h.Click(PointIn(*shut, 5, 6));
  EXPECT_EQ(h.form->Log, (Log{"move Below 15,16", "down Below", "click Below", "up Below"}));
}

TEST(Routing, CaptureHoldsThePointerWhileTheButtonIsDown) {
  Harness h(kLayout);
  h.drive.MoveTo(15, 15);
  h.drive.Press(15, 15);
  h.drive.MoveTo(45, 45);   // over Over, but Under holds the capture
  h.drive.Release(45, 45);  // inside Under's rectangle: a click
  EXPECT_EQ(h.form->Log, (Log{"move Under 5,5", "move Under 35,35", "click Under"}));
  h.form->Clear();
  h.drive.MoveTo(45, 45);  // after the release, routing is back to normal
  EXPECT_EQ(h.form->Log, Log{"move Over 15,15"});
}

TEST(Routing, AControlThatCanNoLongerBeUsedLosesTheCapture) {
  struct Case {
    const char* what;
    int pressX, pressY;
    std::function<void(LogForm&)> meanwhile;
    int releaseX, releaseY;
    Log expected;  // after the press
  } cases[] = {
      // Shown again before the release: the press was given up, so no click.
      {"hidden and shown again",
       40,
       40,
       [](LogForm& f) {
         f.Get<TImage>("Over")->Hide();
         f.Get<TImage>("Over")->Show();
       },
       40,
       40,
       {}},
      // The pointer goes to what lies under it again, and a release over a control
      // that was not pressed clicks nothing.
      {"hidden", 40, 40, [](LogForm& f) { f.Get<TImage>("Over")->Hide(); }, 15, 15, {"move Under 5,5"}},
      {"disabled", 40, 40, [](LogForm& f) { f.Get<TImage>("Over")->SetEnabled(false); }, 15, 15, {"move Under 5,5"}},
      {"its panel hidden", 105, 5, [](LogForm& f) { f.Get<TPanel>("Pan")->Hide(); }, 15, 15, {"move Under 5,5"}},
      {"its panel disabled",
       105,
       5,
       [](LogForm& f) { f.Get<TPanel>("Pan")->SetEnabled(false); },
       15,
       15,
       {"move Under 5,5"}},
  };
  for (const Case& c : cases) {
    Harness h(kLayout);
    h.drive.MoveTo(c.pressX, c.pressY);
    h.drive.Press(c.pressX, c.pressY);
    ASSERT_NE(h.form->CaptureControl(), nullptr) << c.what;
    c.meanwhile(*h.form);
    EXPECT_EQ(h.form->CaptureControl(), nullptr) << c.what;
    h.form->Clear();
    if (c.releaseX != c.pressX || c.releaseY != c.pressY) h.drive.MoveTo(c.releaseX, c.releaseY);
    h.drive.Release(c.releaseX, c.releaseY);
    EXPECT_EQ(h.form->Log, c.expected) << c.what;
  }
}

TEST(Routing, AButtonThatLosesTheCaptureComesUp) {
  Harness h(kLayout);
  auto* pan = h.form->Get<TPanel>("Pan");
  auto* button = new TButton(h.form);
  button->SetParent(pan);
  button->SetBounds(40, 40, 50, 20);
  h.drive.MoveTo(150, 50);
  h.drive.Press(150, 50);
  ASSERT_TRUE(button->Pressed());
  button->SetEnabled(false);
  EXPECT_FALSE(button->Pressed());
  button->SetEnabled(true);
  h.drive.MoveTo(151, 50);  // back over it, the button still up: it was let go
  EXPECT_FALSE(button->Pressed());
}

TEST(Routing, PressOnOneControlAndReleaseOnAnotherIsNoClick) {
  Harness h(kLayout);
  h.drive.MoveTo(15, 15);
  h.drive.Press(15, 15);
  h.drive.MoveTo(75, 40);
  h.drive.Release(75, 40);  // over Over, outside Under
  EXPECT_EQ(h.form->Log, (Log{"move Under 5,5", "move Under 65,30"}));
}

TEST(Routing, DoubleClickRaisesDblClickAndNoSecondClick) {
  Harness h(kLayout);
  h.drive.DoubleClick(105, 5);
  EXPECT_EQ(h.form->Log, (Log{"down Inner", "click Inner", "up Inner", "dblclick Inner", "down2 Inner", "up Inner"}));
  // A third press is an ordinary click again.
  h.form->Clear();
  h.drive.Advance(100);
  h.drive.Click(105, 5);
  EXPECT_EQ(h.form->Log, (Log{"down Inner", "click Inner", "up Inner"}));
}

TEST(Routing, DoubleClickIsToldPerWindowNotPerPicture) {
  Harness h(kLayout);
  // Under ends where Over begins: the second press lands on Over, in the same window.
  h.drive.Click(29, 40);
  h.drive.Advance(100);
  h.drive.Click(30, 40);
  EXPECT_EQ(h.form->Log, (Log{"move Under 19,30", "click Under", "move Over 0,10"}));
}

TEST(Routing, SlowSecondPressIsTwoClicks) {
  Harness h(kLayout);
  h.drive.Click(105, 5);
  h.drive.Advance(600);
  h.drive.Click(105, 5);
  EXPECT_EQ(h.form->Log, (Log{"down Inner", "click Inner", "up Inner", "down Inner", "click Inner", "up Inner"}));
}

TEST(Routing, PointerShapeFollowsTheControlUnderIt) {
  Harness h(kLayout);
  h.form->Get<TImage>("Over")->Cursor = crHandPoint;
  Screen->SetCursor(5, h.platform.CreateCursor(CursorImage{}));
  h.form->Get<TImage>("Under")->Cursor = 5;
  h.drive.MoveTo(45, 45);
  EXPECT_EQ(h.platform.ShownCursor(), HeadlessPlatform::kHand);
  h.drive.MoveTo(15, 15);
  EXPECT_EQ(h.platform.ShownCursor(), Screen->Cursor(5));
  EXPECT_NE(Screen->Cursor(5), HeadlessPlatform::kArrow);
  h.drive.MoveTo(150, 120);
  EXPECT_EQ(h.platform.ShownCursor(), HeadlessPlatform::kArrow);
  // An emptied entry shows the arrow.
  Screen->SetCursor(5, 0);
  h.drive.MoveTo(15, 15);
  EXPECT_EQ(h.platform.ShownCursor(), HeadlessPlatform::kArrow);
}

}  // namespace

namespace {

struct MenuHarness : Harness {
  MenuHarness() : Harness(kLayout) {
    menu = new TPopupMenu(form);
    auto* item = new TMenuItem(menu);
    item->Caption = "Copy";
    item->OnClick = [this](TObject*) { form->Log.push_back("copy"); };
    menu->Add(item);
    form->Get<TImage>("Under")->PopupMenu = menu;
  }
  TPopupMenu* menu = nullptr;
};

TEST(PopupMenu, OpensAtThePointerOnARightClickAndRunsTheChosenItem) {
  MenuHarness h;
  h.drive.RightClick(20, 20);
  ASSERT_EQ(h.form->OpenPopup(), h.menu);
  TRect item = h.form->PopupItemRect(0);
  EXPECT_EQ(item.Left - 3, 20);  // the menu's corner is at the pointer
  EXPECT_EQ(item.Top - 3, 20);
  h.form->Clear();
  h.drive.Click(item.Left + 5, item.Top + 5);
  EXPECT_EQ(h.form->Log, (Log{"copy"}));  // the choice goes to the item, not to what lies below
  EXPECT_EQ(h.form->OpenPopup(), nullptr);
}

TEST(PopupMenu, OpeningItEndsAPressHeldElsewhere) {
  MenuHarness h;
  h.drive.MoveTo(40, 40);
  h.drive.Press(40, 40);       // held on Over
  h.drive.RightClick(20, 20);  // the right button goes to Under, whose menu opens
  ASSERT_EQ(h.form->OpenPopup(), h.menu);
  EXPECT_EQ(h.form->CaptureControl(), nullptr);
  h.drive.Release(20, 20);  // outside its item: the menu takes it
  h.drive.Key(TKey::Escape);
  h.form->Clear();
  // Moves go where the pointer is, and the next click counts.
  h.drive.MoveTo(15, 15);
  h.drive.Press(15, 15);
  h.drive.Release(15, 15);
  EXPECT_EQ(h.form->Log, (Log{"move Under 5,5", "click Under"}));
}

TEST(PopupMenu, EscapeOrAClickElsewhereClosesItAndTheClickGoesNoFurther) {
  MenuHarness h;
  h.drive.RightClick(20, 20);
  h.drive.Key(TKey::Escape);
  EXPECT_EQ(h.form->OpenPopup(), nullptr);
  h.drive.RightClick(20, 20);
  h.form->Clear();
  h.drive.Click(15, 15);  // on Under, outside the menu
  EXPECT_EQ(h.form->OpenPopup(), nullptr);
  EXPECT_EQ(h.form->Log, (Log{}));
  // The menu is painted over everything while open, and gone once closed.
  h.drive.RightClick(20, 20);
  EXPECT_EQ(h.drive.Frame().At(22, 22), ToPixel(clMenu));
  h.drive.Key(TKey::Escape);
  EXPECT_EQ(h.drive.Frame().Pixels, h.form->RenderAll().Pixels);
}

// A menu of three items, the keys a player presses in it, and what each leaves
// lit and done.
TEST(PopupMenu, TheKeysLightAndChooseItsItems) {
  MenuHarness h;
  for (const char* caption : {"Cut", "Paste"}) {
    auto* item = new TMenuItem(h.menu);
    item->Caption = caption;
    item->OnClick = [&h, caption](TObject*) { h.form->Log.push_back(caption); };
    h.menu->Add(item);
  }
  struct Case {
    const char* What;
    std::vector<TKey> Keys;
    int Lit;   // while still open; -1 once closed
    Log Done;  // what the chosen item did
  };
  const Case cases[] = {
      {"opened", {}, 0, {}},
      {"down", {TKey::Down}, 1, {}},
      {"down past the last", {TKey::Down, TKey::Down, TKey::Down}, 0, {}},
      {"up from the first", {TKey::Up}, 2, {}},
      {"other keys", {TKey::Tab, TKey::Left, TKey::Digit2}, 0, {}},
      {"return", {TKey::Down, TKey::Enter}, -1, {"Cut"}},
      {"space", {TKey::Up, TKey::Space}, -1, {"Paste"}},
      {"escape", {TKey::Down, TKey::Escape}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    h.drive.RightClick(20, 20);
    ASSERT_EQ(h.form->OpenPopup(), h.menu);
    h.form->Clear();
    for (TKey key : c.Keys) h.drive.Key(key);
    EXPECT_EQ(h.form->OpenPopup() != nullptr ? h.menu->Hot() : -1, c.Lit);
    EXPECT_EQ(h.form->Log, c.Done);  // nothing else hears the keys while it is open
    h.drive.Key(TKey::Escape);
  }
  // The pointer lights what it is over, and nothing off the items; Return then
  // chooses nothing, and the arrows start again from an end.
  h.drive.RightClick(20, 20);
  h.drive.MoveTo(190, 140);
  EXPECT_EQ(h.menu->Hot(), -1);
  h.drive.Key(TKey::Enter);
  EXPECT_EQ(h.form->OpenPopup(), h.menu);
  h.drive.Key(TKey::Up);
  EXPECT_EQ(h.menu->Hot(), 2);
}

// The item the keys light is drawn as the one under the pointer.
TEST(PopupMenu, TheLitItemLooksAsUnderThePointer) {
  MenuHarness h;
  h.drive.RightClick(20, 20);
  const TRect item = h.form->PopupItemRect(0);
  const Surface byKeys = h.drive.Frame();
  EXPECT_EQ(byKeys.At(item.Left + 2, item.Top + 2), ToPixel(clHighlight));
  h.drive.MoveTo(190, 140);  // off the menu: nothing lit
  EXPECT_EQ(h.drive.Frame().At(item.Left + 2, item.Top + 2), ToPixel(clMenu));
  h.drive.MoveTo(item.Left + 5, item.Top + 5);
  EXPECT_EQ(h.drive.Frame().Pixels, byKeys.Pixels);
}

}  // namespace

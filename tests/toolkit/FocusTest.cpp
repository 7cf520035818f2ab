// Keyboard focus: first tab stop on activation, Tab and Shift+Tab, arrows, Enter and Space.
#include "tests/toolkit/Fixture.h"

namespace {

// Tab order is depth first by TabOrder, not layout order; B1 lies outside its panel.
const char* kLayout = R"(
object F: TForm
  ClientWidth = 300
  ClientHeight = 200
  object Right: TPanel
    Left = 150
    Top = 0
    Width = 150
    Height = 200
    TabOrder = 1
    object C1: TButton
      Left = 0
      Top = 0
      Caption = 'C1'
      TabOrder = 0
      OnClick = Click
    end
  end
  object Left: TPanel
    Left = 0
    Top = 0
    Width = 150
    Height = 200
    TabOrder = 0
    object B2: TButton
      Left = 0
      Top = 40
      Caption = 'B2'
      TabOrder = 2
      OnClick = Click
    end
    object B1: TButton
      Left = 0
      Top = -200
      Caption = 'B1'
      TabOrder = 0
      OnClick = Click
    end
    object BHidden: TButton
      Left = 0
      Top = 80
      Caption = 'BH'
      TabOrder = 1
      Visible = False
      OnClick = Click
    end
  end
end
)";

std::string Focused(Harness& h) { return h.form->ActiveControl() ? h.form->ActiveControl()->Name : "-"; }

TEST(Focus, FirstTabStopTakesTheFocusWhereverItLies) {
  Harness h(kLayout);
  EXPECT_EQ(Focused(h), "B1");
  h.drive.Key(TKey::Space);
  h.drive.Key(TKey::Enter);
  EXPECT_EQ(h.form->Log, (std::vector<std::string>{"click B1", "click B1"}));
}

TEST(Focus, TabAndShiftTabWalkVisibleStopsAndWrap) {
  Harness h(kLayout);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    h.drive.Key(TKey::Tab);
    seen.push_back(Focused(h));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"B2", "C1", "B1", "B2"}));
  h.drive.Key(TKey::Tab, ssShift);
  EXPECT_EQ(Focused(h), "B1");
  h.drive.Key(TKey::Tab, ssShift);
  EXPECT_EQ(Focused(h), "C1");
}

TEST(Focus, ArrowsMoveAmongSiblings) {
  Harness h(kLayout);
  h.drive.Key(TKey::Right);
  EXPECT_EQ(Focused(h), "B2");
  h.drive.Key(TKey::Down);
  EXPECT_EQ(Focused(h), "B1");  // wraps within the panel, never to C1
  h.drive.Key(TKey::Up);
  EXPECT_EQ(Focused(h), "B2");
  h.drive.Key(TKey::Space);
  EXPECT_EQ(h.form->Log, std::vector<std::string>{"click B2"});
}

TEST(Focus, AHiddenButtonGivesUpTheFocus) {
  Harness h(kLayout);
  h.drive.Key(TKey::Tab);
  ASSERT_EQ(Focused(h), "B2");
  h.form->Get<TButton>("B2")->Hide();
  EXPECT_EQ(Focused(h), "-");
  h.drive.Key(TKey::Enter);  // nothing has the focus: nothing is pressed
  EXPECT_TRUE(h.form->Log.empty());
  h.form->Get<TButton>("B2")->Show();
  h.drive.Key(TKey::Tab);
  EXPECT_EQ(Focused(h), "B1");
  // Hiding a panel takes the focus from the button inside it.
  h.form->Get<TPanel>("Left")->Hide();
  EXPECT_EQ(Focused(h), "-");
}

TEST(Focus, AHeldKeyPressesTheButtonOnce) {
  // Enter presses at once, Space when it comes up; the desktop's repeats press nothing.
  struct Case {
    TKey key;
    std::vector<std::string> whileHeld;
  } cases[] = {{TKey::Enter, {"click B1"}}, {TKey::Space, {}}};
  for (const Case& c : cases) {
    Harness h(kLayout);
    auto* b1 = h.form->Get<TButton>("B1");
    h.drive.KeyDown(c.key);
    for (int i = 0; i < 5; ++i) h.drive.KeyDown(c.key, 0, true);
    EXPECT_EQ(h.form->Log, c.whileHeld) << static_cast<int>(c.key);
    EXPECT_EQ(b1->Pressed(), c.key == TKey::Space);  // Space holds it down
    h.drive.KeyUp(c.key);
    EXPECT_EQ(h.form->Log, std::vector<std::string>{"click B1"}) << static_cast<int>(c.key);
    EXPECT_FALSE(b1->Pressed());
  }
}

TEST(Focus, SpaceLetGoAfterTheButtonLostTheFocusPressesNothing) {
  Harness h(kLayout);
  h.drive.KeyDown(TKey::Space);
  h.drive.Key(TKey::Tab);  // to B2
  h.drive.KeyUp(TKey::Space);
  EXPECT_TRUE(h.form->Log.empty());
  EXPECT_FALSE(h.form->Get<TButton>("B1")->Pressed());
  // Hidden or disabled while held down: not pressed either.
  h.drive.KeyDown(TKey::Space);
  h.form->Get<TButton>("B2")->SetEnabled(false);
  h.drive.KeyUp(TKey::Space);
  h.form->Get<TButton>("B2")->SetEnabled(true);
  h.drive.KeyDown(TKey::Space);
  h.form->Get<TButton>("B2")->Hide();
  h.drive.KeyUp(TKey::Space);
  EXPECT_TRUE(h.form->Log.empty());
}

TEST(Focus, KeysThatFocusDoesNotUseGoToTheWindowOnce) {
  Harness h(kLayout);
  h.drive.KeyDown(TKey::Digit2);
  h.drive.KeyDown(TKey::Digit2, 0, true);
  h.drive.KeyUp(TKey::Digit2);
  h.drive.Key(TKey::Tab);
  h.drive.Key(TKey::Escape);
  EXPECT_EQ(h.form->Log, std::vector<std::string>{"key " + std::to_string(static_cast<int>(TKey::Digit2))});
}

TEST(Focus, TheMarkShowsFromTheWindowsOwnSteeringKeysAndNoOtherShortcut) {
  Harness h(kLayout);
  h.form->Steering = TKey::Digit1;
  h.drive.Key(TKey::Digit2);
  EXPECT_FALSE(h.form->FocusMarkShown());
  h.drive.Key(TKey::Digit1);
  EXPECT_TRUE(h.form->FocusMarkShown());
  // Both went to the window as its shortcuts.
  EXPECT_EQ(h.form->Log.size(), 2u);
}

TEST(Focus, ClickingAButtonFocusesAndClicksIt) {
  Harness h(kLayout);
  h.drive.Click(160, 10);
  EXPECT_EQ(Focused(h), "C1");
  EXPECT_EQ(h.form->Log, std::vector<std::string>{"click C1"});
}

}  // namespace

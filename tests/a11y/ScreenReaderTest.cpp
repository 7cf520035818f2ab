// What a screen reader finds in the main window and hears from it, through the
// real layout: the objects, their names, states and places over a round, their
// actions, the status line, and the changes told once per pass of the loop.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/MainWindow.h"
#include "toolkit/AccessibleTree.h"

namespace {

// Hears what an adapter would: one line per change of a name, a state or the
// objects present.
class Recorder : public AccessibleListener {
 public:
  void Changed(const AccessibleNode& before, const AccessibleNode& after) override {
    if (before.Id < 0 || after.Id < 0) {
      // An object that comes with the keyboard says so.
      const AccessibleNode& node = before.Id < 0 ? after : before;
      const AccessibleStates focus = node.States & (asFocused | asSelected);
      Lines.push_back((before.Id < 0 ? "+ " : "- ") + std::string(AccessibleRoleName(node.Role)) +
                      (focus != 0 ? " " + AccessibleStateNames(focus) : ""));
      return;
    }
    if (before.Name != after.Name) Lines.push_back(after.Name);
    const AccessibleStates gained = after.States & ~before.States;
    const AccessibleStates lost = before.States & ~after.States;
    if (gained != 0) Lines.push_back(after.Name + " +" + AccessibleStateNames(gained));
    if (lost != 0) Lines.push_back(after.Name + " -" + AccessibleStateNames(lost));
  }
  // The lines since the last call.
  std::vector<std::string> Take() { return std::exchange(Lines, {}); }
  std::vector<std::string> Lines;
};

class ScreenReaderTest : public BoardTest {
 public:
  TAccessibleTree& Tree() { return *app.Accessibility(); }
  AccessibleNode Node(const std::string& name) {
    const int id = Tree().Find(name);
    EXPECT_GE(id, 0) << "no object named \"" << name << "\"";
    return Tree().Node(id).value_or(AccessibleNode{});
  }
  std::string Status() {
    for (const AccessibleNode& n : Tree().Nodes())
      if (n.Role == AccessibleRole::Status) return n.Text;
    return "(no status)";
  }
  // Which of the take buttons a player can use now: "123", "12", "1" or "".
  std::string SensitiveTakes() {
    std::string s;
    const char* names[] = {"Take 1 stick", "Take 2 sticks", "Take 3 sticks"};
    for (int k = 0; k < 3; ++k)
      if ((Node(names[k]).States & asSensitive) != 0) s += std::to_string(k + 1);
    return s;
  }
  // Does the named object's action as a screen reader would: as a message.
  void Act(const std::string& name, const std::string& action) {
    const AccessibleNode node = Node(name);
    for (size_t i = 0; i < node.Actions.size(); ++i)
      if (node.Actions[i] == action) return drive.Act(node.Id, static_cast<int>(i));
    ADD_FAILURE() << "\"" << name << "\" has no action " << action;
  }
};

}  // namespace

TEST_F(ScreenReaderTest, TheFrameHoldsTheButtonsTheStatusAndTheLinkInOrder) {
  const std::vector<AccessibleNode> nodes = Tree().Nodes();
  ASSERT_EQ(nodes.size(), 8u);
  EXPECT_EQ(nodes[0].Role, AccessibleRole::Frame);
  EXPECT_EQ(nodes[0].Name, "Quillock");
  struct Expected {
    AccessibleRole Role;
    std::string Name;
    std::vector<std::string> Actions;
    const TControl* Seen;  // where it lies on the window
  };
  const Expected expected[] = {
      {AccessibleRole::PushButton, "Take 1 stick", {"click"}, Form().Imagekort1},
      {AccessibleRole::PushButton, "Take 2 sticks", {"click"}, Form().Imagekort2},
      {AccessibleRole::PushButton, "Take 3 sticks", {"click"}, Form().Imagekort3},
      {AccessibleRole::PushButton, "New Game", {"click"}, Form().Imagenew2},
      {AccessibleRole::PushButton, "Restart level", {"click"}, Form().imagestart2},
      {AccessibleRole::Status, "Level 1. 7 sticks left. Your move.", {}, Form().PanelSpel},
      {AccessibleRole::Link, Form().UrlLabel1->Caption(), {"click", "menu"}, Form().UrlLabel1},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].Name);
    const AccessibleNode& n = nodes[i + 1];
    EXPECT_EQ(n.Role, expected[i].Role);
    EXPECT_EQ(n.Name, expected[i].Name);
    EXPECT_EQ(n.Actions, expected[i].Actions);
    EXPECT_EQ(n.Extents, expected[i].Seen->VisibleWindowRect());
    EXPECT_NE(n.States & asShowing, 0u);
  }
  // The captions on screen stay as stored; only the accessible names say more.
  EXPECT_EQ(Form().valett->Caption(), "1");
  EXPECT_EQ(nodes[7].Address, MakerAddress());
  // The keyboard focus starts on "New Game", out of view behind the cards.
  EXPECT_EQ(AccessibleStateNames(nodes[4].States), "showing visible enabled sensitive focusable focused");
}

// The table over a round: what a screen reader reads after each step of the player
// and the clock.
TEST_F(ScreenReaderTest, TheTreeFollowsARound) {
  platform.ScriptRandom({2});  // the computer's random takes
  struct Step {
    const char* What;
    std::function<void()> Do;
    std::string Takes;
    std::string Status;
  };
  const Step steps[] = {
      {"at start", [] {}, "123", "Level 1. 7 sticks left. Your move."},
      {"after a take", [&] { PickCard(1); }, "", "You take 1. 6 sticks left. The computer's move."},
      {"in the computer's pause", [&] { drive.Advance(1000); }, "", "You take 1. 6 sticks left. The computer's move."},
      {"after its answer", [&] { WaitOutPause(); }, "123", "The computer takes 1. 5 sticks left. Your move."},
      {"after a take to four", [&] { PickCard(1); }, "", "You take 1. 4 sticks left. The computer's move."},
      {"after its answer to one", [&] { WaitOutPause(); }, "1", "The computer takes 3. 1 stick left. Your move."},
      {"after a loss", [&] { PickCard(1); }, "123", "You lose. Level 1. 7 sticks left. Your move."},
      {"after a win",
       [&] {
         WinRound({0, 0, 0});
       },
       "123", "The computer takes the last stick. You win. Level 2. 12 sticks left. Your move."},
      {"after restart", [&] { ClickRestart(); }, "123", "You lose. Level 2. 12 sticks left. Your move."},
      {"after new game", [&] { ClickNewGame(); }, "123", "Level 1. 7 sticks left. Your move."},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    step.Do();
    EXPECT_EQ(SensitiveTakes(), step.Takes);
    EXPECT_EQ(Status(), step.Status);
    // A take that is offered is seen where its card is, and one withdrawn is not.
    for (int k = 1; k <= 3; ++k) {
      const AccessibleNode n = Node(k == 1 ? "Take 1 stick" : "Take " + std::to_string(k) + " sticks");
      const bool offered = step.Takes.find(char('0' + k)) != std::string::npos;
      EXPECT_EQ((n.States & asShowing) != 0, offered) << "take " << k;
    }
  }
}

TEST_F(ScreenReaderTest, TheRemarkIsToldOnceTheHintLineIsFound) {
  drive.Advance(3000);  // the first ladder panel, with the hidden spot, slides in
  drive.DoubleClick(MiddleOf(*Form().Image32).X, MiddleOf(*Form().Image32).Y);
  ASSERT_TRUE(Form().LabelFusk->Visible());
  platform.ScriptRandom({0});
  PickCard(2);  // five left: the computer takes at random and pays a compliment
  EXPECT_EQ(Status(),
            "You take 2. 5 sticks left. The computer's move. ... And Duzedodoza Said To You: Awesome Play! Applause!");
  WaitOutPause();
  EXPECT_EQ(Status(),
            "The computer takes 1. 4 sticks left. Your move. ... And Duzedodoza Said To You: Awesome Play! Applause!");
  // Left with the last stick, the computer takes it and says so.
  PickCard(3);
  EXPECT_EQ(Status(),
            "The computer takes the last stick. You win. Level 2. 12 sticks left. Your move. ... And Duzedodoza Said "
            "To You: Oh No! I Loose!");
  // A take the computer answers without a remark has none.
  PickCard(1);
  EXPECT_EQ(Status(), "You take 1. 11 sticks left. The computer's move.");
}

TEST_F(ScreenReaderTest, WithoutTheHintLineNoRemarkIsTold) {
  PickCard(2);
  EXPECT_EQ(Status(), "You take 2. 5 sticks left. The computer's move.");
}

TEST_F(ScreenReaderTest, ActionsDoWhatTheirClicksDo) {
  Act("Take 2 sticks", "click");
  EXPECT_EQ(Status(), "You take 2. 5 sticks left. The computer's move.");
  // Withdrawn in the computer's pause: its action does nothing.
  const int32_t taken = TakenCount;
  EXPECT_FALSE(Tree().CanDoAction(Tree().Find("Take 1 stick"), 0));
  Act("Take 1 stick", "click");
  EXPECT_EQ(TakenCount, taken);
  EXPECT_EQ(Status(), "You take 2. 5 sticks left. The computer's move.");
  Act("New Game", "click");
  EXPECT_EQ(Status(), "Level 1. 7 sticks left. Your move.");
  Act("Restart level", "click");
  EXPECT_EQ(Status(), "You lose. Level 1. 7 sticks left. Your move.");

  const std::string link = Form().UrlLabel1->Caption();
  Act(link, "click");
  EXPECT_EQ(platform.Opened(), std::vector<std::string>{MakerAddress()});
  // Its menu opens with "Copy", which a screen reader finds and uses too.
  Act(link, "menu");
  ASSERT_EQ(Form().OpenPopup(), Form().UrlLabel1->Menu());
  const AccessibleNode copy = Node("Copy");
  EXPECT_EQ(copy.Role, AccessibleRole::MenuItem);
  EXPECT_EQ(copy.Extents, Form().PopupItemRect(0));
  Act("Copy", "click");
  EXPECT_EQ(Form().OpenPopup(), nullptr);
  EXPECT_EQ(platform.ClipboardText(), link);
  EXPECT_EQ(Tree().Find("Copy"), -1);
}

TEST_F(ScreenReaderTest, ChangesAreToldOncePerPassAsTheyEnd) {
  Recorder heard;
  Tree().Listen(&heard);
  // Tab: the focus leaves "New Game" before it comes to the first card button.
  drive.Key(TKey::Tab);
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{"New Game -focused", "Take 1 stick +focused"}));
  drive.Key(TKey::Right);
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{"Take 1 stick -focused", "Take 2 sticks +focused"}));
  // A take withdraws the cards and tells the new board; the handler's passing
  // states (the cards shown again before the sticks are counted) are never heard.
  PickCard(1);
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{
                              "Take 1 stick -showing visible sensitive focusable",
                              "Take 2 sticks -showing visible sensitive focusable focused",
                              "Take 3 sticks -showing visible sensitive focusable",
                              "You take 1. 6 sticks left. The computer's move.",
                          }));
  // Time passing with the board unchanged tells nothing.
  drive.Advance(1000);
  EXPECT_EQ(heard.Take(), std::vector<std::string>{});
  // The pause ends: the cards come back, and the focus with them.
  WaitOutPause();
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{
                              "Take 1 stick +showing visible sensitive focusable",
                              "Take 3 sticks +showing visible sensitive focusable",
                              "The computer takes 1. 5 sticks left. Your move.",
                              "Take 2 sticks +showing visible sensitive focusable focused",
                          }));
  // The popup menu comes and goes as an object of its own.
  // The popup menu comes and goes as an object of its own, and has the keyboard
  // while it is open: its item comes focused, and the focus goes back after.
  drive.RightClick(spot::Link().X, spot::Link().Y);
  EXPECT_EQ(heard.Take(),
            (std::vector<std::string>{"Take 2 sticks -focused", "+ popup menu", "+ menu item focused selected"}));
  drive.Key(TKey::Escape);
  EXPECT_EQ(heard.Take(),
            (std::vector<std::string>{"- popup menu", "- menu item focused selected", "Take 2 sticks +focused"}));
  Tree().Listen(nullptr);
}

TEST_F(ScreenReaderTest, TheFrameTellsTheRuleAndTheKeys) {
  EXPECT_EQ(Tree().Node(0)->Description,
            "Take 1, 2 or 3 sticks in turn; whoever takes the last stick loses. Keys 1, 2 and 3 take sticks; Tab "
            "moves between buttons.");
}

// A second take in the computer's pause, through the lit first card that blinks on
// there: the computer's answer to the first is told before it.
TEST_F(ScreenReaderTest, ATakeInThePauseDoesNotSkipTheComputersAnswer) {
  platform.ScriptRandom({0, 0});
  PickCard(1);
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Imagekort11->Visible(); }, 1000));
  PickCard(1);
  EXPECT_EQ(Status(), "The computer takes 1. You take 1. 4 sticks left. The computer's move.");
  WaitOutPause();
  EXPECT_EQ(Status(), "The computer takes 3. 1 stick left. Your move.");
}

// The program held up while the player goes on: when it runs again, one pass
// handles every step, and the status tells each of them in turn, not only the last.
TEST_F(ScreenReaderTest, AfterAStallEverySentenceOfThePassIsTold) {
  Recorder heard;
  Tree().Listen(&heard);
  drive.Stop();
  PickCard(1);           // "You take 1. ..."
  ClickRestart();        // a lost round, after the computer's answer
  drive.Key(TKey::Tab);  // and the focus moves on
  drive.Continue();
  const std::vector<std::string> lines = heard.Take();
  const std::vector<std::string> said = {"You take 1. 6 sticks left. The computer's move.",
                                         "The computer takes 1. You lose. Level 1. 7 sticks left. Your move."};
  std::vector<std::string> statusLines;
  for (const std::string& line : lines)
    if (line.find("sticks left") != std::string::npos) statusLines.push_back(line);
  EXPECT_EQ(statusLines, said);
  Tree().Listen(nullptr);
}

// The link's menu by keys, opened as a screen reader opens it: Copy has the
// keyboard, Return copies, Escape closes; the lit item is drawn as a hover draws
// it, at both scales.
class LinkMenuByKeys : public ::testing::TestWithParam<int>, public MainWindow {
 public:
  LinkMenuByKeys() : MainWindow(GetParam()) {}
  void OpenByAction() {
    const int link = app.Accessibility()->Find(Form().UrlLabel1->Caption());
    const AccessibleNode node = *app.Accessibility()->Node(link);
    drive.Act(link,
              static_cast<int>(std::find(node.Actions.begin(), node.Actions.end(), "menu") - node.Actions.begin()));
    ASSERT_EQ(Form().OpenPopup(), Form().UrlLabel1->Menu());
  }
};

TEST_P(LinkMenuByKeys, CopyHasTheKeyboardAndReturnCopies) {
  OpenByAction();
  const int copy = app.Accessibility()->Find("Copy");
  ASSERT_GE(copy, 0);
  EXPECT_EQ(AccessibleStateNames(app.Accessibility()->Node(copy)->States),
            "showing visible enabled sensitive focusable focused selectable selected");
  // Nothing else holds the focus meanwhile.
  for (const AccessibleNode& n : app.Accessibility()->Nodes())
    if (n.Id != copy) {
      EXPECT_EQ(n.States & asFocused, 0u) << n.Name;
    }
  // Lit as the pointer would light it.
  const Surface byKeys = drive.Frame();
  MoveTo(spot::BareWindow());
  MoveTo(MiddleOfMenuItem(Form(), 0));
  EXPECT_EQ(drive.Frame().Pixels, byKeys.Pixels);
  const TRect item = Form().PopupItemRect(0);
  const int k = GetParam();
  EXPECT_EQ(byKeys.At(item.Left * k + 2, item.Top * k + 2), ToPixel(clHighlight));
  drive.Key(TKey::Down);  // its only item stays lit
  drive.Key(TKey::Enter);
  EXPECT_EQ(Form().OpenPopup(), nullptr);
  EXPECT_EQ(platform.ClipboardText(), Form().UrlLabel1->Caption());
  // Escape closes it, and the keys play again.
  platform.SetClipboardText("");
  OpenByAction();
  drive.Key(TKey::Escape);
  EXPECT_EQ(Form().OpenPopup(), nullptr);
  EXPECT_EQ(platform.ClipboardText(), "");
  EXPECT_EQ(drive.Frame().Pixels, Form().RenderAll().Pixels);
}

INSTANTIATE_TEST_SUITE_P(Scales, LinkMenuByKeys, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

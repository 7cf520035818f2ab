// The link label with the program's own resource: UrlLabel1 in the real window,
// and a link label made in code without a layout.
#include <optional>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "tests/urllabel/LinkFixture.h"
#include "toolkit/Resource.h"

namespace {

// UrlLabel1's place in the window.
constexpr TPoint kUrlLabel{793, 615};

// The handle the platform made from the resource's "HAND" cursor, or 0.
CursorHandle HandCursorMade(const HeadlessPlatform& platform) {
  // The platform's list of made cursors is searched by content, pixels and hot spot together.
  // Screen is asked for its handle only after a match, so a resource without "HAND" and a hand not
  // made yet both give 0.
  std::optional<CursorImage> hand = Resource::Program().Cursor("HAND");
  if (!hand) return 0;
  const std::vector<CursorImage>& made = platform.CreatedCursors();
  for (const CursorImage& c : made)
    if (c.Pixels == hand->Pixels && c.HotX == hand->HotX && c.HotY == hand->HotY) return Screen->Cursor(crLinkHand);
  return 0;
}

// Each test gets its own run with the main form already created and the driver started. The form
// comes first because Watched takes its label from MainForm; while Watched is null, an opened
// address is noted with colour -1 instead of the label's.
class MainWindowLinkTest : public ::testing::Test, public HeadlessRun<RecordingPlatform> {
 protected:
  MainWindowLinkTest() {
    app.CreateForm(MainForm);
    platform.Watched = MainForm->UrlLabel1;
    drive.Start();
  }
  TUrlLabel& Link() { return *MainForm->UrlLabel1; }
};

}  // namespace

TEST_F(MainWindowLinkTest, StoredLook) {
  // This has to stop the test on failure, since Link() dereferences the same pointer in the checks
  // that follow.
  ASSERT_NE(MainForm->UrlLabel1, nullptr);
  EXPECT_EQ(Link().Left(), kUrlLabel.X);
  EXPECT_EQ(Link().Top(), kUrlLabel.Y);
  EXPECT_EQ(Link().Caption(), HostOf(QUILLOCK_MAKER_URL));
  EXPECT_EQ(Link().URL, QUILLOCK_MAKER_URL);
  EXPECT_EQ(Link().ActiveColor, clPurple);
  const TFont& f = Link().EffectiveFont();
  EXPECT_EQ(f.Name, "Arial Narrow");
  EXPECT_EQ(f.Height, -16);
  EXPECT_EQ(f.Color, clWhite);
  EXPECT_EQ(f.Style, fsBold | fsUnderline);
  EXPECT_TRUE(Link().Transparent());
  EXPECT_EQ(Link().Cursor, crLinkHand);
  EXPECT_EQ(Link().PopupMenu, Link().Menu());
  // The label lies over the maker's logo and takes the pointer there.
  EXPECT_EQ(MainForm->ControlAtWindowPos(kUrlLabel.X + 2, kUrlLabel.Y + 2), &Link());
}

TEST_F(MainWindowLinkTest, PointerOverTheLabelIsTheHand) {
  // The hand is made the first time the pointer comes over the link, and once.
  EXPECT_TRUE(platform.CreatedCursors().empty());
  TPoint p = MiddleOf(Link());
  drive.MoveTo(p.X, p.Y);
  const CursorHandle hand = HandCursorMade(platform);
  ASSERT_NE(hand, 0u) << "entry 5 does not hold the resource's HAND cursor";
  // A handle equal to one of the platform's own shapes would mean that the resource's image is not
  // what is shown.
  EXPECT_NE(hand, HeadlessPlatform::kArrow);
  EXPECT_NE(hand, HeadlessPlatform::kHand);
  EXPECT_EQ(platform.ShownCursor(), hand);
  drive.MoveTo(760, 600);  // the logo beside it
  EXPECT_EQ(platform.ShownCursor(), HeadlessPlatform::kArrow);
  // Coming back must show the same handle, and the count of made cursors stays at 1.
  drive.MoveTo(p.X, p.Y);
  EXPECT_EQ(platform.ShownCursor(), hand);
  EXPECT_EQ(platform.CreatedCursors().size(), 1u);
}

TEST_F(MainWindowLinkTest, ClickOpensTheMakersAddress) {
  TPoint p = MiddleOf(Link());
  drive.Click(p.X, p.Y);
  EXPECT_EQ(platform.Opened(), std::vector<std::string>{QUILLOCK_MAKER_URL});
  // The colour is noted inside OpenAddress, so purple here and white on the next line show that
  // the active colour lasts through the open and is gone once the click is over.
  EXPECT_EQ(platform.ColoursAtOpen, std::vector<TColor>{clPurple});
  EXPECT_EQ(Link().EffectiveFont().Color, clWhite);
}

TEST_F(MainWindowLinkTest, CopyPutsTheCaptionOnTheClipboard) {
  TPoint p = MiddleOf(Link());
  drive.RightClick(p.X, p.Y);
  // The copy item is looked for only once the right click has opened the label's own menu, so the
  // test stops here if it has not.
  ASSERT_EQ(MainForm->OpenPopup(), Link().PopupMenu);
  EXPECT_EQ(Link().EffectiveFont().Color, clWhite);
  TPoint copy = MiddleOfMenuItem(*MainForm, 0);
  drive.Click(copy.X, copy.Y);
  EXPECT_EQ(platform.ClipboardText(), HostOf(QUILLOCK_MAKER_URL));
  // Neither the right click nor the choice of the menu item may count as a click on the link.
  EXPECT_TRUE(platform.Opened().empty());
}

TEST(CodeMadeLinkTest, BlueUnderlinedHandAndPurpleWhilePressed) {
  HeadlessRun<RecordingPlatform> run;
  RecordingPlatform& platform = run.platform;
  TForm* form = nullptr;
  run.app.CreateForm(form);
  form->Color = clWhite;
  auto* link = new TUrlLabel(form);
  link->SetParent(form);
  link->SetLeft(30);
  link->SetTop(40);
  // URL is left unset, so the caption is the only address the link has been given.
  link->SetCaption("made.example.org");
  platform.Watched = link;
  HeadlessDriver& drive = run.drive;
  drive.Start();

  EXPECT_EQ(link->EffectiveFont().Color, clBlue);
  EXPECT_EQ(link->EffectiveFont().Style, fsUnderline);
  EXPECT_EQ(link->Cursor, crLinkHand);
  EXPECT_TRUE(Screen->HasEntry(crLinkHand));

  TPoint p = MiddleOf(*link);
  drive.MoveTo(p.X, p.Y);
  const CursorHandle hand = HandCursorMade(platform);
  ASSERT_NE(hand, 0u);
  EXPECT_EQ(Screen->Cursor(crLinkHand), hand);
  EXPECT_EQ(platform.ShownCursor(), hand);
  // Press and release are separate steps here, so the colour can be read while the button is still
  // down.
  drive.Press(p.X, p.Y);
  EXPECT_EQ(link->EffectiveFont().Color, clPurple);
  drive.Release(p.X, p.Y);
  EXPECT_EQ(link->EffectiveFont().Color, clBlue);
  EXPECT_EQ(platform.Opened(), std::vector<std::string>{"https://made.example.org"});
  EXPECT_EQ(platform.ColoursAtOpen, std::vector<TColor>{clPurple});
}

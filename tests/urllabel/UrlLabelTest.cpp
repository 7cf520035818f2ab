// The link label in a small window of its own, driven by the pointer at window
// coordinates. This program carries no resource, so there is no "HAND" cursor.
#include <string>
#include <vector>

#include "tests/urllabel/LinkFixture.h"
#include "toolkit/Layout.h"
#include "toolkit/Resource.h"

namespace {

// The URL has a scheme and a path and the caption has neither, so a test can tell which of the two
// was opened or copied. Black window, white text and the purple of a held label are three
// different colours, which lets the pixel counts tell the states apart.
constexpr char kLinkLayout[] = R"(object LinkForm: TForm
  ClientWidth = 240
  ClientHeight = 120
  Color = clBlack
  object Link: TUrlLabel
    Left = 40
    Top = 50
    Caption = 'link.example.org'
    URL = 'https://link.example.org/home'
    Font.Color = clWhite
    Font.Style = [fsBold, fsUnderline]
    ParentFont = False
    Transparent = True
  end
end
)";

// How many pixels of the rectangle show exactly this colour.
int CountPixels(const Surface& frame, TRect r, TColor c) {
  int n = 0;
  // Right and Bottom lie just outside the rectangle. Each comparison adds 0 or 1, and only an
  // exact match counts, so blended edge pixels of the letters are left out.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += frame.At(x, y) == ToPixel(c);
  return n;
}

// Bare window, away from the label.
constexpr TPoint kOutside{5, 5};

// The class must be registered before the layout is read, because the reader makes the label from
// the name TUrlLabel in the text. StoredPropertiesAndBuildAddress leans on the same registration
// when it loads layouts into plain forms.
class LinkForm : public TForm {
 public:
  explicit LinkForm(TComponent* owner) : TForm(owner) {
    RegisterUrlLabel();
    LoadLayout(kLinkLayout, Resource());
  }
};

class UrlLabelTest : public ::testing::Test, public HeadlessRun<RecordingPlatform> {
 protected:
  UrlLabelTest() {
    app.CreateForm(form);
    link = dynamic_cast<TUrlLabel*>(form->FindComponent("Link"));
    platform.Watched = link;
    drive.Start();
  }

  LinkForm* form = nullptr;
  TUrlLabel* link = nullptr;
};

struct OpenCase {
  const char* name;
  std::string url;
  std::string caption;
  std::vector<std::string> opened;
};

const OpenCase kOpenCases[] = {
    {"URL with a scheme", "https://a.example.org/x", "b.example.org", {"https://a.example.org/x"}},
    {"empty URL opens the caption as a web address", "", "b.example.org", {"https://b.example.org"}},
    {"blank URL counts as empty", " \t\r\n", "b.example.org", {"https://b.example.org"}},
    {"caption with a scheme is left alone", "", "http://b.example.org", {"http://b.example.org"}},
    {"blanks around the URL are passed on",
     "  https://a.example.org \t",
     "b.example.org",
     {"  https://a.example.org \t"}},
    {"blanks around a bare host stay around it", " a.example.org ", "", {" https://a.example.org "}},
    {"other schemes are left alone", "mailto:me@example.org", "", {"mailto:me@example.org"}},
    {"a host with a port is no scheme", "localhost:8080/x", "", {"https://localhost:8080/x"}},
    // The opener never sees a text that it could take for one of its options.
    {"a leading dash becomes part of the address", "--help", "", {"https://--help"}},
    {"empty URL and empty caption open nothing", "", "", {}},
    {"empty URL and blank caption open nothing", "", "  \t", {}},
    {"blank URL and blank caption open nothing", "\x01 ", " \x1f", {}},
};

}  // namespace

TEST_F(UrlLabelTest, ClickOpensTheChosenText) {
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, since the list would otherwise still hold what the rows before it
    // opened.
    platform.ClearOpened();
    link->URL = c.url;
    link->SetCaption(c.caption);
    // An empty caption leaves nothing to click on, so the click comes straight.
    link->Click();
    EXPECT_EQ(platform.Opened(), c.opened);
  }
}

TEST(UrlLabelHost, HostOfAnAddress) {
  EXPECT_EQ(HostOf("https://quillock.example.org"), "quillock.example.org");
  // Scheme, user name, path, query and fragment all go, but the port stays.
  EXPECT_EQ(HostOf("http://me@www.example.org:8080/a/b?q=1#top"), "www.example.org:8080");
  EXPECT_EQ(HostOf("www.example.org/path"), "www.example.org");
  EXPECT_EQ(HostOf(MakerAddress()), HostOf(QUILLOCK_MAKER_URL));
}

TEST_F(UrlLabelTest, StoredPropertiesAndBuildAddress) {
  constexpr char kLayout[] = R"(object F: TForm
  object Plain: TUrlLabel
    Caption = 'plain'
  end
  object Maker: TUrlLabel
    Caption = '$MAKER_HOST'
    URL = '$MAKER_URL'
    ActiveColor = clRed
  end
end
)";
  TForm other(nullptr);
  other.LoadLayout(kLayout, Resource());
  auto* plain = dynamic_cast<TUrlLabel*>(other.FindComponent("Plain"));
  auto* maker = dynamic_cast<TUrlLabel*>(other.FindComponent("Maker"));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(plain->URL, "");
  EXPECT_EQ(plain->ActiveColor, clPurple);
  // $MAKER_URL and $MAKER_HOST in the layout are replaced by the build's address and its host
  // while loading.
  EXPECT_EQ(maker->URL, QUILLOCK_MAKER_URL);
  EXPECT_EQ(maker->Caption(), HostOf(QUILLOCK_MAKER_URL));
  EXPECT_EQ(maker->ActiveColor, clRed);

  // A misspelt property names its line.
  TForm bad(nullptr);
  try {
    bad.LoadLayout("object F: TForm\n  object L: TUrlLabel\n    Url = 'x'\n  end\nend\n", Resource());
    ADD_FAILURE() << "the layout was accepted";
  } catch (const LayoutError& e) {
    EXPECT_EQ(e.Line(), 3);
  }
}

TEST_F(UrlLabelTest, ClickOpensOnceWhileTheTextShowsActiveColor) {
  ASSERT_EQ(TextColour(*link), clWhite);
  Press(MiddleOf(*link));
  EXPECT_EQ(TextColour(*link), clPurple);
  EXPECT_TRUE(platform.Opened().empty());
  Release(MiddleOf(*link));
  EXPECT_EQ(platform.Opened(), std::vector<std::string>{"https://link.example.org/home"});
  EXPECT_EQ(platform.ColoursAtOpen, std::vector<TColor>{clPurple});
  EXPECT_EQ(TextColour(*link), clWhite);
  EXPECT_EQ(link->SavedColor(), clWhite);
}

TEST_F(UrlLabelTest, TheWindowShowsTheActiveColourWhileHeld) {
  const TRect r = link->WindowRect();
  EXPECT_GT(CountPixels(drive.Frame(), r, clWhite), 0);
  EXPECT_EQ(CountPixels(drive.Frame(), r, clPurple), 0);
  Press(MiddleOf(*link));
  EXPECT_GT(CountPixels(drive.Frame(), r, clPurple), 0);
  // No white may remain, so the whole text has to change colour and not just a part of it.
  EXPECT_EQ(CountPixels(drive.Frame(), r, clWhite), 0);
  Release(kOutside);
  EXPECT_EQ(CountPixels(drive.Frame(), r, clPurple), 0);
  EXPECT_GT(CountPixels(drive.Frame(), r, clWhite), 0);
}

TEST_F(UrlLabelTest, ReleaseOutsideOpensNothingAndTheColourReturns) {
  Press(MiddleOf(*link));
  drive.MoveTo(kOutside.X, kOutside.Y);
  // Leaving the label with the button held does not end the press: the text stays purple until the
  // release, and that release outside still has to reach the label for white to return.
  EXPECT_EQ(TextColour(*link), clPurple);
  Release(kOutside);
  EXPECT_TRUE(platform.Opened().empty());
  EXPECT_EQ(TextColour(*link), clWhite);
}

TEST_F(UrlLabelTest, DoubleClickOpensOnce) {
  TPoint p = MiddleOf(*link);
  drive.DoubleClick(p.X, p.Y);
  EXPECT_EQ(platform.Opened().size(), 1u);
  EXPECT_EQ(TextColour(*link), clWhite);
  // A third press starts afresh.
  drive.Advance(1000);
  Click(p);
  EXPECT_EQ(platform.Opened().size(), 2u);
}

TEST_F(UrlLabelTest, ReleaseWithoutPressSetsTheSavedColour) {
  // The button went down outside the program: nothing saved yet, so black.
  Release(MiddleOf(*link));
  EXPECT_EQ(TextColour(*link), clBlack);
  EXPECT_TRUE(platform.Opened().empty());

  // White is saved at the press of the click below. Green is then set without a press, so the
  // stray release overwrites it with the saved white, and the count of 1 shows that such a release
  // opens nothing.
  link->SetFontColor(clWhite);
  Click(MiddleOf(*link));
  link->SetFontColor(clGreen);
  Release(MiddleOf(*link));
  EXPECT_EQ(TextColour(*link), clWhite);
  EXPECT_EQ(platform.Opened().size(), 1u);
}

TEST_F(UrlLabelTest, RightClickShowsTheMenuAndCopyTakesTheCaption) {
  platform.SetClipboardText("before");
  TPoint p = MiddleOf(*link);
  drive.RightClick(p.X, p.Y);
  ASSERT_NE(form->OpenPopup(), nullptr);
  EXPECT_EQ(form->OpenPopup(), link->PopupMenu);
  ASSERT_EQ(form->OpenPopup()->Items().size(), 1u);
  EXPECT_EQ(form->OpenPopup()->Items()[0]->Caption, "Copy");
  EXPECT_EQ(TextColour(*link), clWhite);
  EXPECT_TRUE(platform.Opened().empty());

  TPoint copy = MiddleOfMenuItem(*form, 0);
  Click(copy);
  EXPECT_EQ(form->OpenPopup(), nullptr);
  EXPECT_EQ(platform.ClipboardText(), "link.example.org");
  EXPECT_TRUE(platform.Opened().empty());
  EXPECT_EQ(TextColour(*link), clWhite);
}

TEST_F(UrlLabelTest, CopyOfAnEmptyCaptionEmptiesTheClipboard) {
  // Auto size is turned off before the caption is emptied, so the label keeps its area: 40 to 120
  // across and 50 to 70 down, which holds the right click at 60, 60.
  link->SetAutoSize(false);
  link->SetBounds(40, 50, 80, 20);
  link->SetCaption("");
  platform.SetClipboardText("before");
  drive.RightClick(60, 60);
  ASSERT_EQ(form->OpenPopup(), link->PopupMenu);
  TPoint copy = MiddleOfMenuItem(*form, 0);
  Click(copy);
  EXPECT_EQ(platform.ClipboardText(), "");
}

TEST_F(UrlLabelTest, WithoutTheHandCursorTheLabelShowsTheArrow) {
  EXPECT_EQ(link->Cursor, crLinkHand);
  EXPECT_FALSE(Screen->HasEntry(crLinkHand));
  // A label made later empties an entry that something else had filled.
  Screen->SetCursor(crLinkHand, 4242);
  TUrlLabel later(form);
  EXPECT_FALSE(Screen->HasEntry(crLinkHand));
  EXPECT_TRUE(platform.CreatedCursors().empty());

  drive.MoveTo(MiddleOf(*link).X, MiddleOf(*link).Y);
  // Cursor still says crLinkHand, but with that entry empty the pointer falls back to the arrow.
  EXPECT_EQ(platform.ShownCursor(), HeadlessPlatform::kArrow);
}

TEST_F(UrlLabelTest, TheMenuGoesWithTheLabel) {
  auto* other = new TUrlLabel(form);
  other->SetParent(form);
  other->SetCaption("other.example.org");
  other->SetLeft(40);
  other->SetTop(90);
  TPopupMenu* menu = other->PopupMenu;
  ASSERT_NE(menu, nullptr);
  // The label owns the menu and the menu owns the Copy item, so deleting the label takes both
  // along. That happens here while the menu is open, so the form has to let go of it too, or
  // OpenPopup would point to a destroyed menu.
  EXPECT_EQ(menu->Owner(), other);
  EXPECT_EQ(other->CopyItem()->Owner(), menu);
  TPoint p = MiddleOf(*other);
  drive.RightClick(p.X, p.Y);
  ASSERT_EQ(form->OpenPopup(), menu);
  delete other;
  EXPECT_EQ(form->OpenPopup(), nullptr);
  // The window goes on working without it.
  drive.Advance(100);
  Click(MiddleOf(*link));
  EXPECT_EQ(platform.Opened().size(), 1u);
}

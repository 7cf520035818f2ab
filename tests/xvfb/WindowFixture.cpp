// A small window built with the toolkit for the real-window tests: a panel, a
// picture and two buttons. Clicking "Click me" prints "clicked"; Enter on the
// focused "Press me" prints "pressed". With --save-headless FILE it draws the
// same window on the headless backend and writes that frame as PNG instead.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "toolkit/Application.h"
#include "toolkit/Resource.h"
#include "toolkit/Widgets.h"
#include "toolkit/headless/Headless.h"
#include "toolkit/sdl/Start.h"
#include "tools/Png.h"

namespace {

// The names here tie the layout to TFixtureForm: the objects Panel1, Image1, ButtonPress and
// ButtonClick, the two OnClick handlers and the picture Stripes are all registered in its
// constructor under the same spelling. A rename must be made in both places.
constexpr const char* kLayout = R"(object FixtureForm: TFixtureForm
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Window fixture'
  ClientWidth = 320
  ClientHeight = 200
  Color = clBlack
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Position = poScreenCenter
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 304
    Height = 184
    Color = clBtnFace
    TabOrder = 0
    object Image1: TImage
      Left = 8
      Top = 8
      Width = 64
      Height = 48
      AutoSize = True
      Picture = Stripes
    end
    object ButtonPress: TButton
      Left = 96
      Top = 24
      Width = 75
      Height = 25
      Caption = 'Press me'
      TabOrder = 0
      OnClick = ButtonPressClick
    end
    object ButtonClick: TButton
      Left = 96
      Top = 96
      Width = 120
      Height = 40
      Caption = 'Click me'
      TabOrder = 1
      OnClick = ButtonClickClick
    end
  end
end
)";

// Diagonal colour stripes: any shift or colour mix-up shows in the comparison.
TBitmap Stripes() {
  TBitmap b(64, 48);
  const Pixel colors[] = {MakePixel(200, 30, 40), MakePixel(30, 160, 60), MakePixel(40, 60, 210),
                          MakePixel(250, 220, 40)};
  for (int y = 0; y < b.Height(); ++y) {
    // The sum x + y is constant along a diagonal, so each stripe is six diagonals wide and the
    // four colours repeat every 24. Pixel (5, 0) gives 5 / 6 = 0, (6, 0) gives 1, and (24, 0)
    // gives 4 % 4 = 0 again.
    for (int x = 0; x < b.Width(); ++x) b.Set(x, y, colors[((x + y) / 6) % 4]);
  }
  return b;
}

class TFixtureForm : public TForm {
 public:
  explicit TFixtureForm(TComponent* owner) : TForm(owner) {
    // Fields, handlers and the bitmap are registered before LoadLayout, whose text refers to them
    // by name.
    Field("Panel1", Panel1);
    Field("Image1", Image1);
    Field("ButtonPress", ButtonPress);
    Field("ButtonClick", ButtonClick);
    Handler("ButtonPressClick", &TFixtureForm::ButtonPressClick);
    Handler("ButtonClickClick", &TFixtureForm::ButtonClickClick);
    Resource resource;
    resource.AddBitmap("Stripes", Stripes());
    LoadLayout(kLayout, resource);
  }

  // These initialisers run before the constructor's body, so they cannot wipe out what loading the
  // layout stores.
  TPanel* Panel1 = nullptr;
  TImage* Image1 = nullptr;
  TButton* ButtonPress = nullptr;
  TButton* ButtonClick = nullptr;

  void ButtonPressClick(TObject*) { Say("pressed"); }
  void ButtonClickClick(TObject*) { Say("clicked"); }

 private:
  static void Say(const char* what) {
    std::printf("%s\n", what);
    // Output to a pipe is normally buffered in blocks; without the flush a test waiting for the
    // word would not see it while the window stays open.
    std::fflush(stdout);
  }
};

TFixtureForm* FixtureForm = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--save-headless") == 0) {
    HeadlessPlatform platform;
    TApplication application;
    Application->Initialize(platform);
    Application->CreateForm(FixtureForm);
    HeadlessDriver driver(platform, *Application);
    driver.Start();
    std::ofstream out(argv[2], std::ios::binary);
    out << ToPng(driver.Frame().ToBitmap());
    // A file that cannot be opened leaves the stream failed, which gives 1 here.
    return out ? 0 : 1;
  }
  // Also reached with --save-headless but no FILE, or with another word in its place.
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--save-headless FILE]\n", argv[0]);
    return 2;
  }
  std::string error;
  // Declared before the application, so it is destroyed after it.
  std::unique_ptr<Platform> platform = CreateSdlPlatform(error);
  if (!platform) {
    std::fprintf(stderr, "toolkit_window_fixture: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  TApplication application;
  Application->Initialize(*platform);
  Application->CreateForm(FixtureForm);
  Application->Run();
  return 0;
}

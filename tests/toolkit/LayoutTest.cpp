// The stored-layout reader: what it builds, and the errors that name line and word.
#include "tests/toolkit/Fixture.h"

namespace {

// Its two registered fields set a condition on each layout it loads: objects named Pic and Text
// must be there, and Pic must be a TImage. The tests below meet that condition, break it by type
// (Pic as a TLabel) and break it by leaving Text out.
class FieldForm : public LogForm {
 public:
  // The member initialisers run before this body, so both pointers are already null when they are
  // registered under the names the layout uses.
  explicit FieldForm(TComponent* owner) : LogForm(owner) {
    Field("Pic", Pic);
    Field("Text", Text);
  }
  TImage* Pic = nullptr;
  TLabel* Text = nullptr;
};

TEST(Layout, BuildsTheTreeInOrderWithPropertiesAndBindings) {
  HeadlessRun<> run;
  FieldForm* form = nullptr;
  run.app.CreateForm(form);
  bool created = false;
  // Set before LoadLayout, since the event is raised during that call; a handler added afterwards
  // would miss it.
  form->OnCreate = [&](TObject*) { created = true; };
  Resource pictures = FixturePictures();
  form->LoadLayout(R"(
object Main: TForm
  Caption = 'It''s here'   // a quote inside a text
  ClientWidth = 976
  ClientHeight = 662
  Color = $00123456
  BorderIcons = [biSystemMenu, biMinimize]
  Position = poScreenCenter
  object Pic: TImage
    Left = -1
    Picture = red20
    AutoSize = True
    Cursor = crHandPoint
    OnClick = Click
  end
  object Text: TLabel
    Caption = 'Hello'
    Font.Name = 'Arial Black'
    Font.Height = -21
    Font.Style = [fsBold]
    Font.Color = clWhite
  end
end
)",
                   pictures);
  EXPECT_TRUE(created);  // raised once the layout is read
  // The doubled quote comes out as one, and the // remark after the text is no part of the
  // caption.
  EXPECT_EQ(form->Caption, "It's here");
  EXPECT_EQ(form->ClientWidth(), 976);
  EXPECT_EQ(form->Color, 0x00123456);
  EXPECT_EQ(form->BorderIcons, unsigned{biSystemMenu | biMinimize});
  ASSERT_NE(form->Pic, nullptr);
  // The first object in the layout is the first control, so Pic comes before Text.
  EXPECT_EQ(form->Controls().front(), form->Pic);
  EXPECT_EQ(form->Pic->Left(), -1);
  // The layout gives Pic no Width: the 20 comes from AutoSize and the 20 x 20 picture red20.
  EXPECT_EQ(form->Pic->Width(), 20);
  EXPECT_EQ(form->Pic->Cursor, crHandPoint);
  // Fatal on purpose, because the next line calls the handler. "Click" is the name under which
  // LogForm registered LogClick, which logs the sender's Name, so "click Pic" also shows that the
  // object got its name from the layout.
  ASSERT_TRUE(form->Pic->OnClick);
  form->Pic->OnClick(form->Pic);
  EXPECT_EQ(form->Log, std::vector<std::string>{"click Pic"});
  EXPECT_EQ(form->Text->Font().Height, -21);
  EXPECT_EQ(form->Text->Font().Style, unsigned{fsBold});
  // Setting Font properties in the layout detaches the label from its parent's font.
  EXPECT_FALSE(form->Text->ParentFont());
  EXPECT_GT(form->Text->Width(), 0);  // sized to its text
}

TEST(Layout, ErrorsNameTheLineAndTheWord) {
  struct Case {
    const char* body;  // inserted at line 3
    int line;
    // A number that could be read but is out of range is named by its decimal value: $1FF000000
    // comes back as 8573157376. One too long to read is named as it was written.
    const char* word;
  } cases[] = {
      {"  object X: TSpinner\n  end\n", 3, "TSpinner"},
      {"  Colour = clBlack\n", 3, "Colour"},
      {"  Color = clMauve\n", 3, "clMauve"},
      {"  object X: TImage\n    Picture = nosuch\n  end\n", 4, "nosuch"},
      {"  object X: TImage\n    OnClick = NoSuchHandler\n  end\n", 4, "NoSuchHandler"},
      {"  object X: TImage\n    OnMouseMove = Click\n  end\n", 4, "Click"},  // wrong kind of handler
      {"  object X: TImage\n    OnClick = Down\n  end\n", 4, "Down"},        // a mouse handler
      {"  object X: TImage\n    OnMouseDown = Move\n  end\n", 4, "Move"},    // a mouse move handler
      // Past the range of an int: not cut down to one that fits.
      {"  object X: TImage\n    Left = 2147483648\n  end\n", 4, "2147483648"},
      {"  object X: TImage\n    Top = -2147483649\n  end\n", 4, "-2147483649"},
      {"  object X: TImage\n    Width = $100000000\n  end\n", 4, "4294967296"},
      {"  object X: TImage\n    AutoSize = Yes\n  end\n", 4, "Yes"},
      {"  object X: TTimer\n    Interval = 0\n  end\n", 4, "0"},
      {"  object X: TTimer\n    Interval = -50\n  end\n", 4, "-50"},
      // A colour is 32 bits: more is refused, not cut to the low ones.
      {"  Color = $1FF000000\n", 3, "8573157376"},
      {"  Color = 4294967296\n", 3, "4294967296"},
      {"  Color = -2147483649\n", 3, "-2147483649"},
      {"  object X: TLabel\n    Font.Color = $100000000\n  end\n", 4, "4294967296"},
      // Past 63 bits a hexadecimal number does not wrap round to a small one.
      {"  object X: TImage\n    Left = $FFFFFFFFFFFFFFFF\n  end\n", 4, "$FFFFFFFFFFFFFFFF"},
      {"  object X: TImage\n    Left = 'ten'\n  end\n", 4, "ten"},
      {"  object X: TImage\n  end\n  object X: TImage\n  end\n", 5, "X"},
      {"  object Pic: TLabel\n  end\n", 3, "Pic"},  // the form's field is an image
      {"  object X: TImage\n", 1, "F"},             // the form's end closes X: F is left open
  };
  // Each case gets its own application and form, so nothing read before one error can affect the
  // next case.
  for (const Case& c : cases) {
    HeadlessRun<> run;
    FieldForm* form = nullptr;
    run.app.CreateForm(form);
    std::string text = std::string("object F: TForm\n  ClientWidth = 10\n") + c.body + "end\n";
    Resource pictures = FixturePictures();
    try {
      form->LoadLayout(text, pictures);
      // Reached only if nothing was thrown. It doesn't stop the loop, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error for: " << c.body;
    } catch (const LayoutError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.body << e.what();
      EXPECT_EQ(e.Word(), c.word) << c.body << e.what();
    }
  }
}

TEST(Layout, IntegersReachTheEndsOfTheirRange) {
  Harness h(
      "object F: TForm\n  object T: TTimer\n    Interval = 2147483647\n  end\n"
      "  object P: TPanel\n    TabOrder = -2147483648\n    Color = $FFFFFFFF\n  end\n"
      "  object Q: TPanel\n    Color = -2147483648\n  end\nend\n");
  EXPECT_EQ(h.form->Get<TTimer>("T")->Interval(), 2147483647);
  // Written as a subtraction because 2147483648 doesn't fit an int, so the plain negative literal
  // would have a wider type.
  EXPECT_EQ(h.form->Get<TPanel>("P")->TabOrder, -2147483647 - 1);
  // A colour takes any 32-bit word, written unsigned in hexadecimal or signed.
  EXPECT_EQ(h.form->Get<TPanel>("P")->Color, -1);
  EXPECT_EQ(h.form->Get<TPanel>("Q")->Color, -2147483647 - 1);
}

// Places, sizes and font heights far beyond any screen would overflow the sums
// that draw them: each is refused, naming its line and its value.
TEST(Layout, ExtremePlacesSizesAndFontHeightsAreErrors) {
  struct Case {
    const char* property;
    // Kept as text because it serves twice: pasted into the layout, then compared with the word
    // the error names.
    const char* value;
    const char* allowed;
  } cases[] = {
      {"Left", "2147483647", "a place lies from -32767 to 32767"},
      {"Left", "-32768", "a place lies from -32767 to 32767"},
      {"Top", "-2147483648", "a place lies from -32767 to 32767"},
      {"Width", "-1", "a size lies from 0 to 32767"},
      {"Height", "32768", "a size lies from 0 to 32767"},
      {"Font.Height", "-555555521", "a font height lies from -1000 to 1000"},
      {"Font.Height", "-2147483648", "a font height lies from -1000 to 1000"},
      {"Font.Height", "1001", "a font height lies from -1000 to 1000"},
  };
  for (const Case& c : cases) {
    HeadlessRun<> run;
    // A plain TForm, without FieldForm's fields, so a missing Pic or Text can't be the error that
    // is caught.
    TForm* form = nullptr;
    run.app.CreateForm(form);
    const std::string text = std::string("object F: TForm\n  object X: TLabel\n    Caption = 'Hello'\n    ") +
                             c.property + " = " + c.value + "\n  end\nend\n";
    Resource pictures = FixturePictures();
    try {
      form->LoadLayout(text, pictures);
      ADD_FAILURE() << "no error for " << c.property << " = " << c.value;
    } catch (const LayoutError& e) {
      EXPECT_EQ(e.Line(), 4) << e.what();
      EXPECT_EQ(e.Word(), c.value) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.allowed), std::string::npos) << e.what();
    }
  }
  // The form's own client size and place, too.
  for (const char* line : {"  ClientWidth = 100000\n", "  ClientHeight = -5\n", "  Left = 40000\n"}) {
    HeadlessRun<> run;
    TForm* form = nullptr;
    run.app.CreateForm(form);
    Resource pictures = FixturePictures();
    // Only the type of the error is checked here. The values break the upper limit of a size, its
    // lower limit, and the upper limit of a place.
    EXPECT_THROW(form->LoadLayout(std::string("object F: TForm\n") + line + "end\n", pictures), LayoutError) << line;
  }
}

TEST(Layout, PlacesSizesAndFontHeightsReachTheEndsOfTheirRange) {
  // The accepted side of the limits tested above: -32767 is a valid Left where -32768 is refused.
  // Harness catches nothing, so a refused value would fail the test by its exception. It also
  // starts the window, so these extremes have to survive more than the reading.
  Harness h(
      "object F: TForm\n  ClientWidth = 32767\n  object X: TLabel\n    Caption = 'Hello'\n"
      "    Left = -32767\n    Top = 32767\n    Font.Height = -1000\n  end\n"
      "  object Y: TImage\n    Width = 32767\n    Height = 0\n  end\nend\n");
  EXPECT_EQ(h.form->ClientWidth(), 32767);
  EXPECT_EQ(h.form->Get<TLabel>("X")->Left(), -32767);
  EXPECT_EQ(h.form->Get<TLabel>("X")->Top(), 32767);
  EXPECT_EQ(h.form->Get<TLabel>("X")->Font().Height, -1000);
  EXPECT_EQ(h.form->Get<TImage>("Y")->Width(), 32767);
}

TEST(Layout, AFieldWithoutItsObjectIsAnError) {
  HeadlessRun<> run;
  FieldForm* form = nullptr;
  run.app.CreateForm(form);
  Resource pictures = FixturePictures();
  // Pic is present with the right type, so the missing Text is what causes the error. After a load
  // that succeeds, a form can therefore use its registered fields without testing them for null.
  EXPECT_THROW(form->LoadLayout("object F: TForm\n  object Pic: TImage\n  end\nend\n", pictures), LayoutError);
}

}  // namespace

// A text label that stands for a web address: a click opens it, a right click
// offers "Copy", the text takes ActiveColor while the left button is held on it,
// and the pointer over it is the "HAND" cursor of the program's resource.
#pragma once

#include <string>

#include "toolkit/Widgets.h"

class TApplication;
class TMenuItem;
class TPopupMenu;

// The entry of the screen's cursor table that link labels fill with "HAND".
constexpr TCursor crLinkHand = 5;

class TUrlLabel : public TLabel {
 public:
  explicit TUrlLabel(TComponent* owner);
  ~TUrlLabel() override;

  // Stored properties: the address to open (empty: the caption is opened) and the
  // font colour while the left button is held down.
  std::string URL;
  TColor ActiveColor = clPurple;

  // The font colour in force at the last left press; black before any.
  TColor SavedColor() const { return savedColor_; }
  TPopupMenu* Menu() const { return menu_; }
  TMenuItem* CopyItem() const { return copyItem_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // A press that ends without its release (the Copy menu opened meanwhile) gives
  // the text its colour back, as a release would.
  void CaptureLost() override;
  void Click() override;
  // A link, named by its caption, with the address a click opens.
  void DescribeAccessible(AccessibleNode& node) const override;
  // The address a click opens: URL, or the caption when URL is blank, made a web
  // address; empty when both are blank.
  std::string Target() const;
  // The Copy item's action: the caption (not URL) goes on the clipboard.
  void CopyClick(TObject* Sender);

  // Besides the label's own properties: URL and ActiveColor. The texts '$MAKER_URL'
  // and '$MAKER_HOST' in Caption or URL stand for the maker's address set at build
  // time and its host name.
  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;

 private:
  // The application that runs the label's window, with its platform; nullptr for
  // a label on a form that is only read.
  TApplication* Running() const;
  TColor savedColor_ = 0;
  TPopupMenu* menu_ = nullptr;
  TMenuItem* copyItem_ = nullptr;
};

// The maker's web address, with its scheme, as the build set it.
const std::string& MakerAddress();
// The host part of an address: "https://a.example.org/x" gives "a.example.org".
std::string HostOf(const std::string& address);
// The text handed to the desktop's opener for a chosen text: unchanged when it
// names a scheme ("https:", "mailto:"), otherwise a web address ("https://" is put
// in front of its first non-blank character, so blanks around it stay).
std::string AddressToOpen(const std::string& text);

// Lets stored layouts name TUrlLabel. The main window calls it before reading its layout.
void RegisterUrlLabel();

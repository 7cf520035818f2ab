#include "ui/UrlLabel.h"

#include <cctype>

#include "toolkit/Application.h"
#include "toolkit/Layout.h"

#ifndef QUILLOCK_MAKER_URL
#define QUILLOCK_MAKER_URL "https://quillock.example.org"
#endif

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The text without the blanks and control characters at its ends.
std::string Trimmed(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Length of the scheme at the start of text ("https" in "https://..."), or 0 when
// the text does not begin with "scheme:". A host with a port ("localhost:8080") is
// not a scheme.
size_t SchemeLength(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  size_t i = 1;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') break;
    ++i;
  }
  if (i >= text.size() || text[i] != ':') return 0;
  size_t j = i + 1;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
  const bool port = j > i + 1 && (j == text.size() || text[j] == '/');
  return port ? 0 : i;
}

// Stored texts that stand for the build's address.
std::string ExpandMaker(const std::string& text) {
  if (text == "$MAKER_URL") return MakerAddress();
  if (text == "$MAKER_HOST") return HostOf(MakerAddress());
  return text;
}

}  // namespace

const std::string& MakerAddress() {
  static const std::string address = QUILLOCK_MAKER_URL;
  return address;
}

std::string HostOf(const std::string& address) {
  std::string rest = Trimmed(address);
  const size_t scheme = SchemeLength(rest);
  if (scheme > 0) {
    rest.erase(0, scheme + 1);
    if (rest.rfind("//", 0) == 0) rest.erase(0, 2);
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  const size_t at = rest.rfind('@');
  if (at != std::string::npos) rest.erase(0, at + 1);
  return rest;
}

std::string AddressToOpen(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (SchemeLength(text.substr(start)) > 0) return text;
  // The desktop's opener takes a bare host for a file name; make it a web address.
  std::string address = text;
  address.insert(start, "https://");
  return address;
}

TUrlLabel::TUrlLabel(TComponent* owner) : TLabel(owner) {
  // Fills the screen's entry with the program's hand, made the first time the
  // pointer comes over a link, or empties it when there is none.
  if (TApplication* app = Running()) app->SetCursorResource(crLinkHand, "HAND");
  Cursor = crLinkHand;
  ActiveColor = clPurple;
  SetFontColor(clBlue);
  SetFontStyle(fsUnderline);

  menu_ = new TPopupMenu(this);
  copyItem_ = new TMenuItem(menu_);
  copyItem_->Caption = "Copy";
  copyItem_->OnClick = [this](TObject* sender) { CopyClick(sender); };
  menu_->Add(copyItem_);
  PopupMenu = menu_;
  // A screen reader finds a link, with the address a click opens.
  accessible_.Role = AccessibleRole::Link;
}

TUrlLabel::~TUrlLabel() {
  // A menu still showing must not outlive the label that owns it.
  if (TCustomForm* form = ParentForm(); form != nullptr && form->OpenPopup() == menu_) form->ClosePopup();
  PopupMenu = nullptr;
  delete menu_;  // frees the Copy item with it
  menu_ = nullptr;
  copyItem_ = nullptr;
}

void TUrlLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    savedColor_ = EffectiveFont().Color;
    SetFontColor(ActiveColor);
  }
  TLabel::MouseDown(button, shift, x, y);
}

void TUrlLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) SetFontColor(savedColor_);
  TLabel::MouseUp(button, shift, x, y);
}

void TUrlLabel::CaptureLost() { SetFontColor(savedColor_); }

std::string TUrlLabel::Target() const {
  const std::string& chosen = Trimmed(URL).empty() ? Caption() : URL;
  if (Trimmed(chosen).empty()) return {};
  return AddressToOpen(chosen);
}

void TUrlLabel::Click() {
  TLabel::Click();
  const std::string target = Target();
  if (target.empty()) return;
  if (TApplication* app = Running()) app->GetPlatform().OpenAddress(target);
}

void TUrlLabel::DescribeAccessible(AccessibleNode& node) const {
  TLabel::DescribeAccessible(node);
  node.Address = Target();
}

void TUrlLabel::CopyClick(TObject* Sender) {
  (void)Sender;
  if (TApplication* app = Running()) app->GetClipboard().SetAsText(Caption());
}

TApplication* TUrlLabel::Running() const {
  // The application that runs the label's form owns it.
  const TCustomForm* form = OwnerForm();
  auto* app = form != nullptr ? dynamic_cast<TApplication*>(form->Owner()) : nullptr;
  return app != nullptr && app->HasPlatform() ? app : nullptr;
}

bool TUrlLabel::ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) {
  if (name == "URL") {
    URL = ExpandMaker(reader.String(value));
    return true;
  }
  if (name == "ActiveColor") {
    ActiveColor = reader.Color(value);
    return true;
  }
  if (name == "Caption") {
    SetCaption(ExpandMaker(reader.String(value)));
    return true;
  }
  return TLabel::ReadProperty(name, value, reader);
}

void RegisterUrlLabel() {
  LayoutReader::RegisterClass("TUrlLabel", [](TComponent* owner) { return new TUrlLabel(owner); });
}

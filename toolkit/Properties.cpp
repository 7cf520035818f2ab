/*
 * Turns parsed layout values into the toolkit's types for the ReadProperty methods. The helpers
 * check a value's kind first, then its range or name, and report a misfit through Fail, which adds
 * the value's line number. The richer ones build on the simple ones: Boolean on Choice, Choice on
 * Ident, Position and Size on IntegerIn. The registered classes are one table shared by all
 * readers.
 */
#include "toolkit/Properties.h"

#include <cstdint>
#include <map>
#include <optional>

#include "toolkit/Resource.h"

LayoutError::LayoutError(int line, const std::string& word, const std::string& what)
    : std::runtime_error("layout line " + std::to_string(line) + ": '" + word + "': " + what),
      line_(line),
      word_(word) {}

namespace {

// The table is made on the first call, so a class can be registered from the initializer of a
// static object in another source file, whichever runs first.
std::map<std::string, LayoutReader::Factory>& Registered() {
  static std::map<std::string, LayoutReader::Factory> classes;
  return classes;
}

}  // namespace

// Registering a name again replaces its factory.
void LayoutReader::RegisterClass(const std::string& name, Factory factory) { Registered()[name] = std::move(factory); }

LayoutReader::Factory LayoutReader::RegisteredClass(const std::string& name) {
  auto it = Registered().find(name);
  return it == Registered().end() ? Factory() : it->second;
}

void LayoutReader::Fail(const LayoutValue& v, const std::string& word, const std::string& what) const {
  throw LayoutError(v.Line, word, what);
}

int LayoutReader::Integer(const LayoutValue& v) const {
  if (v.Type != LayoutValue::Kind::Integer) Fail(v, v.Text, "a number is expected");
  // Tested in the wide type before the cast, so 2147483648 is refused instead of turning negative.
  if (v.Int < INT32_MIN || v.Int > INT32_MAX) Fail(v, std::to_string(v.Int), "the number is too large");
  return static_cast<int>(v.Int);
}

int LayoutReader::IntegerIn(const LayoutValue& v, int lo, int hi, const char* what) const {
  const int n = Integer(v);
  if (n < lo || n > hi) {
    Fail(v, std::to_string(n), std::string(what) + " lies from " + std::to_string(lo) + " to " + std::to_string(hi));
  }
  return n;
}

namespace {
// Even the largest place plus the largest size is only 65534.
constexpr int kMostPixels = 32767;
}  // namespace

int LayoutReader::Position(const LayoutValue& v) const { return IntegerIn(v, -kMostPixels, kMostPixels, "a place"); }

int LayoutReader::Size(const LayoutValue& v) const { return IntegerIn(v, 0, kMostPixels, "a size"); }

// The order of the two names matters: True is index 1. Case counts, so "true" is an unknown value.
bool LayoutReader::Boolean(const LayoutValue& v) const { return Choice(v, {"False", "True"}) == 1; }

std::string LayoutReader::String(const LayoutValue& v) const {
  if (v.Type != LayoutValue::Kind::String) Fail(v, v.Text, "a quoted text is expected");
  return v.Text;
}

std::string LayoutReader::Ident(const LayoutValue& v) const {
  if (v.Type != LayoutValue::Kind::Ident) Fail(v, v.Text, "a name is expected");
  return v.Text;
}

// Gives the index in the list, so reordering a caller's list changes what its layouts mean.
int LayoutReader::Choice(const LayoutValue& v, const std::vector<std::string>& names) const {
  std::string word = Ident(v);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == word) return static_cast<int>(i);
  // Fail is declared noreturn, which is why no return follows.
  Fail(v, word, "unknown value");
}

unsigned LayoutReader::SetOf(const LayoutValue& v, const std::vector<std::string>& names) const {
  if (v.Type != LayoutValue::Kind::Set) Fail(v, v.Text, "a set in brackets is expected");
  unsigned bits = 0;
  for (const std::string& item : v.Items) {
    size_t i = 0;
    while (i < names.size() && names[i] != item) ++i;
    if (i == names.size()) Fail(v, item, "unknown value");
    // With the font styles below, [fsBold, fsUnderline] gives 1 | 4 = 5. A repeated name changes
    // nothing, and an empty set gives 0. The list may not have more names than an unsigned has
    // bits.
    bits |= 1u << i;
  }
  return bits;
}

TColor LayoutReader::Color(const LayoutValue& v) const {
  if (v.Type == LayoutValue::Kind::Integer) {
    // A colour is one 32-bit word, written signed or as its unsigned hexadecimal
    // (a system colour is $FF000000 and up): anything wider is an error, not cut down.
    if (v.Int < INT32_MIN || v.Int > int64_t{UINT32_MAX}) Fail(v, std::to_string(v.Int), "a colour is 32 bits");
    // Going through uint32_t makes both spellings one word: -16777216 and $FF000000 give the same
    // 32 bits.
    return static_cast<TColor>(static_cast<uint32_t>(v.Int));
  }
  static const std::map<std::string, TColor> named = {
      {"clBlack", clBlack}, {"clWhite", clWhite},     {"clGray", clGray},
      {"clGreen", clGreen}, {"clBlue", clBlue},       {"clPurple", clPurple},
      {"clRed", clRed},     {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText},
  };
  auto it = named.find(Ident(v));
  if (it == named.end()) Fail(v, v.Text, "unknown colour");
  return it->second;
}

TCursor LayoutReader::Cursor(const LayoutValue& v) const {
  // A number is taken as the cursor's own number, without a check that such a cursor exists.
  if (v.Type == LayoutValue::Kind::Integer) return Integer(v);
  static const std::map<std::string, TCursor> named = {
      {"crDefault", crDefault}, {"crArrow", crArrow}, {"crHandPoint", crHandPoint}};
  auto it = named.find(Ident(v));
  if (it == named.end()) Fail(v, v.Text, "unknown cursor");
  return it->second;
}

TPicture LayoutReader::Picture(const LayoutValue& v) const {
  // Only a name that is not found becomes a LayoutError here; a damaged picture throws a plain
  // runtime_error from Resource::Pixels, without a layout line.
  std::optional<TPicture> p = resource_.Picture(Ident(v));
  if (!p) Fail(v, v.Text, "unknown picture");
  return *p;
}

TNotifyEvent LayoutReader::NotifyHandler(const LayoutValue& v) const {
  const BoundHandler* h = binding_.FindHandler(Ident(v));
  // A handler that exists but is of another event kind has an empty Notify, and is reported like
  // an unknown name.
  if (h == nullptr || !h->Notify) Fail(v, v.Text, "unknown handler");
  return h->Notify;
}

TMouseEvent LayoutReader::MouseHandler(const LayoutValue& v) const {
  const BoundHandler* h = binding_.FindHandler(Ident(v));
  if (h == nullptr || !h->Mouse) Fail(v, v.Text, "unknown handler");
  return h->Mouse;
}

TMouseMoveEvent LayoutReader::MouseMoveHandler(const LayoutValue& v) const {
  const BoundHandler* h = binding_.FindHandler(Ident(v));
  if (h == nullptr || !h->MouseMove) Fail(v, v.Text, "unknown handler");
  return h->MouseMove;
}

// False means only that the name is no font property, so the caller can deal with it; a bad value
// for a known one throws.
bool LayoutReader::ReadFontProperty(TFont& font, const std::string& name, const LayoutValue& v) const {
  if (name == "Font.Name") {
    font.Name = String(v);
  } else if (name == "Font.Height") {
    // Taller than any window, a font is a mistake; the negative form's -N is N pixels.
    font.Height = IntegerIn(v, -1000, 1000, "a font height");
  } else if (name == "Font.Color") {
    font.Color = Color(v);
  } else if (name == "Font.Style") {
    font.Style = SetOf(v, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  } else if (name == "Font.Charset") {
    font.Charset = Choice(v, {"ANSI_CHARSET", "DEFAULT_CHARSET"});
  } else {
    return false;
  }
  return true;
}

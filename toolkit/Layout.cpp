#include "toolkit/Layout.h"

#include <cctype>
#include <map>
#include <set>

#include "toolkit/Forms.h"
#include "toolkit/Resource.h"
#include "toolkit/Widgets.h"

LayoutError::LayoutError(int line, const std::string& word, const std::string& what)
    : std::runtime_error("layout line " + std::to_string(line) + ": '" + word + "': " + what),
      line_(line),
      word_(word) {}

namespace {

std::map<std::string, LayoutReader::Factory>& Classes() {
  static std::map<std::string, LayoutReader::Factory> classes = {
      {"TImage", [](TComponent* o) -> TComponent* { return new TImage(o); }},
      {"TLabel", [](TComponent* o) -> TComponent* { return new TLabel(o); }},
      {"TPanel", [](TComponent* o) -> TComponent* { return new TPanel(o); }},
      {"TButton", [](TComponent* o) -> TComponent* { return new TButton(o); }},
      {"TTimer", [](TComponent* o) -> TComponent* { return new TTimer(o); }},
  };
  return classes;
}

// Splits one line into words: identifiers (with dots), numbers, quoted texts and
// single punctuation characters. A '//' ends the line.
struct Token {
  enum class Kind { Word, Number, Text, Punct } Type;
  std::string Text;
};

std::vector<Token> Tokenize(const std::string& line, int lineNo) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      break;
    } else if (c == '\'') {
      std::string text;
      ++i;
      while (true) {
        if (i >= line.size()) throw LayoutError(lineNo, text, "unterminated text");
        if (line[i] == '\'') {
          if (i + 1 < line.size() && line[i + 1] == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += line[i++];
      }
      out.push_back({Token::Kind::Text, text});
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
               (c == '-' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
      size_t start = i++;
      while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
      out.push_back({Token::Kind::Number, line.substr(start, i - start)});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = i++;
      while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_' || line[i] == '.'))
        ++i;
      out.push_back({Token::Kind::Word, line.substr(start, i - start)});
    } else {
      out.push_back({Token::Kind::Punct, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

LayoutValue ParseValue(const std::vector<Token>& t, size_t at, int lineNo) {
  LayoutValue v;
  v.Line = lineNo;
  if (at >= t.size()) throw LayoutError(lineNo, "=", "a value is missing");
  const Token& first = t[at];
  size_t end = at + 1;
  switch (first.Type) {
    case Token::Kind::Number: {
      v.Type = LayoutValue::Kind::Integer;
      const std::string& s = first.Text;
      try {
        size_t used = 0;
        if (s[0] == '$')
          v.Int = static_cast<long long>(std::stoull(s.substr(1), &used, 16)), ++used;
        else
          v.Int = std::stoll(s, &used, 10);
        if (used != s.size()) throw std::invalid_argument(s);
      } catch (const std::exception&) {
        throw LayoutError(lineNo, s, "not a number");
      }
      break;
    }
    case Token::Kind::Text:
      v.Type = LayoutValue::Kind::String;
      v.Text = first.Text;
      break;
    case Token::Kind::Word:
      v.Type = LayoutValue::Kind::Ident;
      v.Text = first.Text;
      break;
    case Token::Kind::Punct:
      if (first.Text != "[") throw LayoutError(lineNo, first.Text, "not a value");
      v.Type = LayoutValue::Kind::Set;
      while (true) {
        if (end >= t.size()) throw LayoutError(lineNo, "[", "unterminated set");
        const Token& item = t[end++];
        if (item.Type == Token::Kind::Punct && item.Text == "]") break;
        if (item.Type == Token::Kind::Punct && item.Text == ",") continue;
        if (item.Type != Token::Kind::Word) throw LayoutError(lineNo, item.Text, "not a set member");
        v.Items.push_back(item.Text);
      }
      break;
  }
  if (end != t.size()) throw LayoutError(lineNo, t[end].Text, "unexpected word after the value");
  return v;
}

}  // namespace

void LayoutReader::RegisterClass(const std::string& name, Factory factory) { Classes()[name] = std::move(factory); }

void LayoutReader::Read(std::string_view text) {
  struct Open {
    TComponent* Component;
    int Line;
  };
  std::vector<Open> stack;
  std::set<std::string> names;
  bool done = false;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string line(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;
    std::vector<Token> t = Tokenize(line, lineNo);
    if (t.empty()) continue;
    if (done) throw LayoutError(lineNo, t[0].Text, "text after the end of the layout");

    if (t[0].Type == Token::Kind::Word && t[0].Text == "object") {
      if (t.size() != 4 || t[1].Type != Token::Kind::Word || t[2].Text != ":" || t[3].Type != Token::Kind::Word ||
          t[1].Text.find('.') != std::string::npos)
        throw LayoutError(lineNo, t.size() > 1 ? t[1].Text : "object", "expected 'object Name: TClass'");
      const std::string& name = t[1].Text;
      const std::string& cls = t[3].Text;
      if (!names.insert(name).second) throw LayoutError(lineNo, name, "a second object of this name");
      TComponent* c = nullptr;
      if (stack.empty()) {
        c = &form_;  // the top object is the form itself
      } else {
        auto it = Classes().find(cls);
        if (it == Classes().end()) throw LayoutError(lineNo, cls, "unknown class");
        c = it->second(&form_);
        if (auto* control = dynamic_cast<TControl*>(c)) {
          auto* container = dynamic_cast<TWinControl*>(stack.back().Component);
          if (container == nullptr) throw LayoutError(lineNo, name, "a control must lie in a panel or the form");
          control->SetParent(container);
        }
      }
      c->Name = name;
      if (!form_.BindField(name, c)) throw LayoutError(lineNo, name, "the form's field has another class");
      stack.push_back({c, lineNo});
      continue;
    }
    if (t[0].Type == Token::Kind::Word && t[0].Text == "end" && t.size() == 1) {
      if (stack.empty()) throw LayoutError(lineNo, "end", "no object to end");
      stack.back().Component->Loaded();
      stack.pop_back();
      if (stack.empty()) done = true;
      continue;
    }
    if (stack.empty()) throw LayoutError(lineNo, t[0].Text, "expected 'object'");
    if (t[0].Type != Token::Kind::Word || t.size() < 2 || t[1].Text != "=")
      throw LayoutError(lineNo, t[0].Text, "expected 'Property = value'");
    LayoutValue v = ParseValue(t, 2, lineNo);
    if (!stack.back().Component->ReadProperty(t[0].Text, v, *this))
      throw LayoutError(lineNo, t[0].Text, "unknown property");
  }
  if (!stack.empty()) throw LayoutError(stack.back().Line, stack.back().Component->Name, "object without 'end'");
  if (!done) throw LayoutError(lineNo, "", "the layout is empty");
}

void LayoutReader::Fail(const LayoutValue& v, const std::string& word, const std::string& what) const {
  throw LayoutError(v.Line, word, what);
}

int LayoutReader::Integer(const LayoutValue& v) const {
  if (v.Type != LayoutValue::Kind::Integer) Fail(v, v.Text, "a number is expected");
  if (v.Int < INT32_MIN || v.Int > INT32_MAX) Fail(v, std::to_string(v.Int), "the number is too large");
  return static_cast<int>(v.Int);
}

bool LayoutReader::Boolean(const LayoutValue& v) const { return Choice(v, {"False", "True"}) == 1; }

std::string LayoutReader::String(const LayoutValue& v) const {
  if (v.Type != LayoutValue::Kind::String) Fail(v, v.Text, "a quoted text is expected");
  return v.Text;
}

std::string LayoutReader::Ident(const LayoutValue& v) const {
  if (v.Type != LayoutValue::Kind::Ident) Fail(v, v.Text, "a name is expected");
  return v.Text;
}

int LayoutReader::Choice(const LayoutValue& v, const std::vector<std::string>& names) const {
  std::string word = Ident(v);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == word) return static_cast<int>(i);
  Fail(v, word, "unknown value");
}

unsigned LayoutReader::SetOf(const LayoutValue& v, const std::vector<std::string>& names) const {
  if (v.Type != LayoutValue::Kind::Set) Fail(v, v.Text, "a set in brackets is expected");
  unsigned bits = 0;
  for (const std::string& item : v.Items) {
    size_t i = 0;
    while (i < names.size() && names[i] != item) ++i;
    if (i == names.size()) Fail(v, item, "unknown value");
    bits |= 1u << i;
  }
  return bits;
}

TColor LayoutReader::Color(const LayoutValue& v) const {
  if (v.Type == LayoutValue::Kind::Integer) return static_cast<TColor>(v.Int);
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
  if (v.Type == LayoutValue::Kind::Integer) return Integer(v);
  static const std::map<std::string, TCursor> named = {
      {"crDefault", crDefault}, {"crArrow", crArrow}, {"crHandPoint", crHandPoint}};
  auto it = named.find(Ident(v));
  if (it == named.end()) Fail(v, v.Text, "unknown cursor");
  return it->second;
}

TPicture LayoutReader::Picture(const LayoutValue& v) const {
  std::optional<TPicture> p = resource_.Picture(Ident(v));
  if (!p) Fail(v, v.Text, "unknown picture");
  return *p;
}

TNotifyEvent LayoutReader::NotifyHandler(const LayoutValue& v) const {
  const TForm::BoundHandler* h = form_.FindHandler(Ident(v));
  if (h == nullptr || !h->Notify) Fail(v, v.Text, "unknown handler");
  return h->Notify;
}

TMouseEvent LayoutReader::MouseHandler(const LayoutValue& v) const {
  const TForm::BoundHandler* h = form_.FindHandler(Ident(v));
  if (h == nullptr || !h->Mouse) Fail(v, v.Text, "unknown handler");
  return h->Mouse;
}

TMouseMoveEvent LayoutReader::MouseMoveHandler(const LayoutValue& v) const {
  const TForm::BoundHandler* h = form_.FindHandler(Ident(v));
  if (h == nullptr || !h->MouseMove) Fail(v, v.Text, "unknown handler");
  return h->MouseMove;
}

bool LayoutReader::ReadFontProperty(TFont& font, const std::string& name, const LayoutValue& v) const {
  if (name == "Font.Name") {
    font.Name = String(v);
  } else if (name == "Font.Height") {
    font.Height = Integer(v);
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

/*
 * Builds the component tree from layout text in one pass, line by line. Tokenize splits a line
 * into words; ReadLayout decides whether the line opens an object, ends one or sets a property;
 * ParseValue turns the words after '=' into a LayoutValue, which the component on top of the stack
 * reads through the LayoutReader. That stack is the only record of nesting. A misfit throws
 * LayoutError with its line number, and nothing already made or set is undone here.
 */
#include "toolkit/Layout.h"

#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Widgets.h"

namespace {

// The toolkit's own classes, unless the program registered one of the same name.
LayoutReader::Factory ClassNamed(const std::string& name) {
  // Asked anew on each call, so a class registered between two layouts counts; the table below is
  // built once.
  if (LayoutReader::Factory registered = LayoutReader::RegisteredClass(name)) return registered;
  static const std::map<std::string, LayoutReader::Factory> classes = {
      {"TImage", [](TComponent* o) -> TComponent* { return new TImage(o); }},
      {"TLabel", [](TComponent* o) -> TComponent* { return new TLabel(o); }},
      {"TPanel", [](TComponent* o) -> TComponent* { return new TPanel(o); }},
      {"TButton", [](TComponent* o) -> TComponent* { return new TButton(o); }},
      {"TTimer", [](TComponent* o) -> TComponent* { return new TTimer(o); }},
  };
  auto it = classes.find(name);
  // An empty factory means the name is unknown; ReadLayout turns it into an error, since it knows
  // the line number.
  return it == classes.end() ? LayoutReader::Factory() : it->second;
}

// Splits one line into words: identifiers (with dots), numbers, quoted texts and
// single punctuation characters. A '//' ends the line. The layout is ASCII outside
// its quoted texts, so the character classes are the plain ASCII ones.
struct Token {
  enum class Kind { Word, Number, Text, Punct } Type;
  std::string Text;
};

// The range from tab to carriage return takes in '\r', so lines ending in "\r\n" read like those
// ending in "\n".
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The dot makes Font.Name one word; ReadLayout refuses it in object names.
constexpr bool IsWordChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '_' || c == '.'; }

// Fills `out` (emptied first; its room is kept from line to line).
void Tokenize(std::string_view line, int lineNo, std::vector<Token>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (IsSpace(c)) {
      ++i;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      // Reached only outside quotes, so 'a//b' keeps its slashes.
      break;
    } else if (c == '\'') {
      std::string text;
      ++i;
      // Each round takes the text up to the next quote; if another quote follows directly, the
      // pair stands for one and the text goes on. 'It''s' gives It, then a quote, then s. Two
      // quotes alone give an empty text token, not a missing one.
      while (true) {
        const size_t quote = line.find('\'', i);
        if (quote == std::string_view::npos) {
          text.append(line.substr(i));
          throw LayoutError(lineNo, text, "unterminated text");
        }
        text.append(line.substr(i, quote - i));
        i = quote + 1;
        if (i < line.size() && line[i] == '\'') {
          text += '\'';
          ++i;
          continue;
        }
        break;
      }
      out.push_back({Token::Kind::Text, std::move(text)});
    } else if (IsDigit(c) || c == '$' || (c == '-' && i + 1 < line.size() && IsDigit(line[i + 1]))) {
      // The first character is taken as it is, then hex digits even after a decimal start, so 12AB
      // stays one token and ParseValue refuses it whole instead of seeing 12 and a stray word.
      size_t start = i++;
      while (i < line.size() && IsHexDigit(line[i])) ++i;
      out.push_back({Token::Kind::Number, std::string(line.substr(start, i - start))});
    } else if (IsAlpha(c) || c == '_') {
      size_t start = i++;
      while (i < line.size() && IsWordChar(line[i])) ++i;
      out.push_back({Token::Kind::Word, std::string(line.substr(start, i - start))});
    } else {
      out.push_back({Token::Kind::Punct, std::string(1, c)});
      ++i;
    }
  }
}

// Takes the value's words out of `t` (the property's name, before `at`, stays).
LayoutValue ParseValue(std::vector<Token>& t, size_t at, int lineNo) {
  LayoutValue v;
  v.Line = lineNo;
  if (at >= t.size()) throw LayoutError(lineNo, "=", "a value is missing");
  Token& first = t[at];
  // Index just past the last word used. Only a set moves it further, and the test at the end
  // refuses whatever is left over, such as the 9 in "Left = 8 9".
  size_t end = at + 1;
  switch (first.Type) {
    case Token::Kind::Number: {
      v.Type = LayoutValue::Kind::Integer;
      const std::string& s = first.Text;
      try {
        size_t used = 0;
        if (s[0] == '$') {
          // Past 63 bits the value would come out negative: out of range as a decimal would be.
          const unsigned long long u = std::stoull(s.substr(1), &used, 16);
          if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) throw std::out_of_range(s);
          v.Int = static_cast<long long>(u);
          // The conversion did not see the '$', so it is added to the count: $FF converts 2
          // characters, which makes 3, the length of the whole word.
          ++used;
        } else {
          v.Int = std::stoll(s, &used, 10);
        }
        // The conversions stop quietly at the first character that does not fit; only this
        // comparison catches 12AB, where 2 of 4 characters were used.
        if (used != s.size()) throw std::invalid_argument(s);
      } catch (const std::out_of_range&) {
        // Must come before the general handler, which would catch this exception too and report
        // the wrong reason. A lone '$' ends up in the general one.
        throw LayoutError(lineNo, s, "the number is too large");
      } catch (const std::exception&) {
        throw LayoutError(lineNo, s, "not a number");
      }
      break;
    }
    case Token::Kind::Text:
      v.Type = LayoutValue::Kind::String;
      v.Text = std::move(first.Text);
      break;
    case Token::Kind::Word:
      v.Type = LayoutValue::Kind::Ident;
      v.Text = std::move(first.Text);
      break;
    case Token::Kind::Punct:
      if (first.Text != "[") throw LayoutError(lineNo, first.Text, "not a value");
      v.Type = LayoutValue::Kind::Set;
      // Commas are skipped wherever they stand, so [a, b] and [a b] read alike, and [] gives an
      // empty set.
      while (true) {
        if (end >= t.size()) throw LayoutError(lineNo, "[", "unterminated set");
        Token& item = t[end++];
        if (item.Type == Token::Kind::Punct && item.Text == "]") break;
        if (item.Type == Token::Kind::Punct && item.Text == ",") continue;
        if (item.Type != Token::Kind::Word) throw LayoutError(lineNo, item.Text, "not a set member");
        v.Items.push_back(std::move(item.Text));
      }
      break;
  }
  if (end != t.size()) throw LayoutError(lineNo, t[end].Text, "unexpected word after the value");
  return v;
}

}  // namespace

void ReadLayout(std::string_view text, TWinControl& root, LayoutBinding& binding, const Resource& resource) {
  LayoutReader reader(binding, resource);
  struct Open {
    TComponent* Component;
    int Line;
  };
  // The open objects, outermost first. Each keeps the line it began on for the message about a
  // missing 'end'.
  std::vector<Open> stack;
  // Names are unique in the whole layout, not just within one container.
  std::set<std::string> names;
  std::vector<Token> t;
  t.reserve(16);
  bool done = false;
  int lineNo = 0;
  size_t pos = 0;
  // The test is <= so that text without a final newline, or empty text, still gets its last round;
  // pos then becomes size + 1 and ends the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    Tokenize(line, lineNo, t);
    // Blank and comment lines are skipped after being counted, so the numbers in errors match the
    // text.
    if (t.empty()) continue;
    if (done) throw LayoutError(lineNo, t[0].Text, "text after the end of the layout");

    if (t[0].Type == Token::Kind::Word && t[0].Text == "object") {
      if (t.size() != 4 || t[1].Type != Token::Kind::Word || t[2].Text != ":" || t[3].Type != Token::Kind::Word ||
          t[1].Text.find('.') != std::string::npos)
        throw LayoutError(lineNo, t.size() > 1 ? t[1].Text : "object", "expected 'object Name: TClass'");
      const std::string& name = t[1].Text;
      const std::string& cls = t[3].Text;
      // Tested before anything is made, so a repeated name creates no component.
      if (!names.insert(name).second) throw LayoutError(lineNo, name, "a second object of this name");
      TComponent* c = nullptr;
      if (stack.empty()) {
        // Nothing is made for the top object: the caller's root stands in for it, and its class
        // word is not looked up.
        c = &root;  // the top object is the form itself
      } else {
        LayoutReader::Factory make = ClassNamed(cls);
        if (!make) throw LayoutError(lineNo, cls, "unknown class");
        // The root owns the component however deep it is nested; the nesting itself is expressed
        // only by SetParent below.
        c = make(&root);
        // A component that is not a TControl gets no parent, and so may stand inside an object
        // that is no container.
        if (auto* control = dynamic_cast<TControl*>(c)) {
          auto* container = dynamic_cast<TWinControl*>(stack.back().Component);
          if (container == nullptr) throw LayoutError(lineNo, name, "a control must lie in a panel or the form");
          control->SetParent(container);
        }
      }
      c->Name = name;
      if (!binding.BindField(name, c)) throw LayoutError(lineNo, name, "the form's field has another class");
      stack.push_back({c, lineNo});
      continue;
    }
    if (t[0].Type == Token::Kind::Word && t[0].Text == "end" && t.size() == 1) {
      if (stack.empty()) throw LayoutError(lineNo, "end", "no object to end");
      // Runs once the object's properties are set and its inner objects have had their own Loaded
      // call, so the root's comes last.
      stack.back().Component->Loaded();
      stack.pop_back();
      if (stack.empty()) done = true;
      continue;
    }
    if (stack.empty()) throw LayoutError(lineNo, t[0].Text, "expected 'object'");
    if (t[0].Type != Token::Kind::Word || t.size() < 2 || t[1].Text != "=")
      throw LayoutError(lineNo, t[0].Text, "expected 'Property = value'");
    LayoutValue v = ParseValue(t, 2, lineNo);
    if (!stack.back().Component->ReadProperty(t[0].Text, v, reader))
      throw LayoutError(lineNo, t[0].Text, "unknown property");
  }
  // Names the innermost object still open, at the line where it began.
  if (!stack.empty()) throw LayoutError(stack.back().Line, stack.back().Component->Name, "object without 'end'");
  // With no object open, this is reached only when each line was blank or a comment.
  if (!done) throw LayoutError(lineNo, "", "the layout is empty");
}

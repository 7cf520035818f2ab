// What a control reads of a stored layout (Layout.h): the values of its
// properties, checked and turned into the toolkit's types, and the handlers and
// pictures they name. Each control's ReadProperty asks the reader for them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

class Resource;
class TComponent;

struct LayoutValue {
  enum class Kind { Integer, String, Ident, Set };
  Kind Type = Kind::Integer;
  long long Int = 0;
  std::string Text;                // string or identifier
  std::vector<std::string> Items;  // set members
  int Line = 0;
};

// Names the line and the offending word.
class LayoutError : public std::runtime_error {
 public:
  LayoutError(int line, const std::string& word, const std::string& what);
  int Line() const { return line_; }
  const std::string& Word() const { return word_; }

 private:
  int line_;
  std::string word_;
};

// The handlers a layout may name, of the three kinds of event.
struct BoundHandler {
  TNotifyEvent Notify;
  TMouseEvent Mouse;
  TMouseMoveEvent MouseMove;
};

// What a layout binds by name on the form it is read into: handlers, and fields
// for the components it makes.
class LayoutBinding {
 public:
  virtual const BoundHandler* FindHandler(const std::string& name) const = 0;
  // Called for each named component; false when a declared field has another type.
  virtual bool BindField(const std::string& name, TComponent* component) = 0;

 protected:
  ~LayoutBinding() = default;
};

class LayoutReader {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  // Classes a layout may name, besides the toolkit's own (which a class of the same
  // name registered here stands in for).
  static void RegisterClass(const std::string& name, Factory factory);
  // The class registered under that name; empty for none.
  static Factory RegisteredClass(const std::string& name);

  LayoutReader(const LayoutBinding& binding, const Resource& resource) : binding_(binding), resource_(resource) {}

  // Helpers for ReadProperty implementations; each throws LayoutError on a misfit.
  int Integer(const LayoutValue& v) const;
  // An integer from lo to hi; outside them an error that says what is allowed.
  int IntegerIn(const LayoutValue& v, int lo, int hi, const char* what) const;
  // A place (Left, Top) and a size (Width, Height, a client width or height) in
  // pixels: what any screen can show, and far from where sums of them overflow.
  int Position(const LayoutValue& v) const;
  int Size(const LayoutValue& v) const;
  bool Boolean(const LayoutValue& v) const;
  std::string String(const LayoutValue& v) const;
  std::string Ident(const LayoutValue& v) const;
  TColor Color(const LayoutValue& v) const;
  TCursor Cursor(const LayoutValue& v) const;
  TPicture Picture(const LayoutValue& v) const;
  TNotifyEvent NotifyHandler(const LayoutValue& v) const;
  TMouseEvent MouseHandler(const LayoutValue& v) const;
  TMouseMoveEvent MouseMoveHandler(const LayoutValue& v) const;
  // For an identifier from a fixed list.
  int Choice(const LayoutValue& v, const std::vector<std::string>& names) const;
  // For a set of identifiers from a fixed list: bit i for names[i].
  unsigned SetOf(const LayoutValue& v, const std::vector<std::string>& names) const;
  [[noreturn]] void Fail(const LayoutValue& v, const std::string& word, const std::string& what) const;

  // Font.Name, Font.Height, Font.Color, Font.Style, Font.Charset.
  bool ReadFontProperty(TFont& font, const std::string& name, const LayoutValue& v) const;

  const Resource& GetResource() const { return resource_; }

 private:
  const LayoutBinding& binding_;
  const Resource& resource_;
};

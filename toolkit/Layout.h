// The stored-layout reader.
//
// A layout is a readable text description of a control tree:
//
//   object MainForm: TMainForm
//     Caption = 'Quillock'
//     ClientWidth = 976
//     BorderIcons = [biSystemMenu, biMinimize]
//     OnCreate = FormCreate
//     object Imagelogo: TImage
//       Left = 8
//       Picture = Imagelogo        // a bitmap of the resource, by name
//       OnMouseMove = ImagelogoMouseMove
//     end
//   end
//
// Values are integers (decimal, or hex after '$'), 'quoted text' ('' for a quote),
// identifiers (True, False, clBlack, crHandPoint, alClient, handler and picture
// names) and sets in brackets. '//' starts a comment. Children are created in the
// order they are listed: that is their drawing and pointer order.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Graphics.h"

class Resource;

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

class LayoutReader {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  // Classes a layout may name. The toolkit's own are registered from the start.
  static void RegisterClass(const std::string& name, Factory factory);

  LayoutReader(TForm& form, const Resource& resource) : form_(form), resource_(resource) {}
  void Read(std::string_view text);

  // Helpers for ReadProperty implementations; each throws LayoutError on a misfit.
  int Integer(const LayoutValue& v) const;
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

  TForm& Form() { return form_; }
  const Resource& GetResource() const { return resource_; }

 private:
  TForm& form_;
  const Resource& resource_;
};

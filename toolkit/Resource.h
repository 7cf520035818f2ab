// The program's one stored resource: layouts, pictures, icons and cursors.
//
// Binary form (little-endian):
//   "QRES" u32 version (2) u32 count
//   an index, count times: u8 kind, u16 name length, name, u32 offset, u32 length,
//     u32 width, u32 height (a picture's size, 0 for the other kinds)
//   then each entry's data at its offset from the start of the pack, a multiple of 16
// Kinds: 1 layout text; 2 picture: width * height u32 pixels 0x00RRGGBB, top row
//        first, in the painter's own form so that the program draws them where they
//        lie; 3 icon file (ICO); 4 cursor file (CUR); 5 the soft edge of the
//        picture of the same name: u16 x, u16 y, u32 alpha << 24 | ink for each
//        pixel its drawing covers in part (see SoftEdge).
// Everything the program looks up is in the index, so a picture's pages are read
// only when it is drawn.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Graphics.h"
#include "toolkit/Platform.h"

// A bitmap named "<name>@2x" is the picture <name> drawn at twice its size.
inline constexpr const char* kTwiceSuffix = "@2x";

enum class ResourceKind : uint8_t { Layout = 1, Bitmap = 2, Icon = 3, Cursor = 4, SoftEdge = 5 };

class Resource {
 public:
  struct Entry {
    ResourceKind Kind;
    std::string Name;
    std::string_view Data;
    // Holds Data for an entry added in memory; null for a pack read in place.
    std::shared_ptr<const std::string> Storage;
    int Width = 0;  // of a picture
    int Height = 0;
  };

  Resource() = default;
  // Reads a pack in place: the entries, and the pictures taken from them, point into
  // blob, which must last as long as the program (the built-in resource does). Throws
  // std::runtime_error on a malformed pack.
  static Resource Parse(std::string_view blob);
  std::string Serialize() const;

  void Add(ResourceKind kind, const std::string& name, std::string data);
  // The picture's pixels, and its soft edge when it has one.
  void AddBitmap(const std::string& name, const TBitmap& bmp);
  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(ResourceKind kind, const std::string& name) const;

  // The picture of a bitmap entry (read once, then shared), with its twice-size
  // pixels where the resource has them, or nothing. Throws
  // std::runtime_error when the entry is not a well-formed picture.
  std::optional<TPicture> Picture(const std::string& name) const;
  std::optional<IconImage> Icon(const std::string& name) const;
  std::optional<CursorImage> Cursor(const std::string& name) const;
  bool HasCursor(const std::string& name) const { return Find(ResourceKind::Cursor, name) != nullptr; }

  // The resource built into the program (empty in programs without one).
  static const Resource& Program();

 private:
  // The pixels of one bitmap entry (read once, then shared), or null.
  std::shared_ptr<const TBitmap> Pixels(const std::string& name) const;
  std::vector<Entry> entries_;
  mutable std::map<std::string, std::shared_ptr<const TBitmap>> pictures_;
};

// Icon and cursor files: one 32 x 32 image each.
// ICO: 4 bits per pixel, the standard 16 colours, with a 1-bit AND mask (766 bytes).
std::optional<IconImage> DecodeIcon(std::string_view file);
// CUR: 1 bit per pixel with a 1-bit AND mask and a hot spot.
std::optional<CursorImage> DecodeCursor(std::string_view file);
// The standard 16-colour palette, as 0x00RRGGBB.
extern const Pixel kStandard16[16];

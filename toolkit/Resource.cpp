/*
 * Holds the program's pictures, icons and cursors as a list of named entries, read from a pack by
 * Parse or added one by one and written by Serialize. Parsed entries are views into the blob,
 * which must outlive the Resource; added ones share ownership of their bytes. Pixels turns a
 * bitmap entry and its soft edge into a TBitmap on first use and keeps it, while icons and cursors
 * are decoded on each call. Program gives the one resource linked into the executable.
 */
#include "toolkit/Resource.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

#include "toolkit/Bytes.h"

// The packed resource, linked into the program by the asset pipeline. Programs built
// without it (the toolkit's own tests) see an empty resource.
extern "C" {
// Weak symbols let the program link without the data; their address is then null, which Program
// tests.
extern const unsigned char quillock_resource_data[] __attribute__((weak));
extern const unsigned long long quillock_resource_size __attribute__((weak));
}

const Pixel kStandard16[16] = {
    MakePixel(0, 0, 0),       MakePixel(128, 0, 0),   MakePixel(0, 128, 0),   MakePixel(128, 128, 0),
    MakePixel(0, 0, 128),     MakePixel(128, 0, 128), MakePixel(0, 128, 128), MakePixel(192, 192, 192),
    MakePixel(128, 128, 128), MakePixel(255, 0, 0),   MakePixel(0, 255, 0),   MakePixel(255, 255, 0),
    MakePixel(0, 0, 255),     MakePixel(255, 0, 255), MakePixel(0, 255, 255), MakePixel(255, 255, 255),
};

namespace {

// The 40-byte header and the two 1-bit or 4-bit planes of an icon or cursor image.
struct DibPlanes {
  int Bits = 0;
  size_t Palette = 0;  // offset of the colour table
  size_t Xor = 0;      // offset of the colour plane
  size_t And = 0;      // offset of the mask plane
};

// Accepts only a 32 x 32 image of the given depth and finds where its parts begin; anything else
// gives nothing. Since the planes are checked here, MaskBit and ColorIndex read without tests of
// their own.
std::optional<DibPlanes> ReadDib(std::string_view f, size_t at, int bits) {
  if (at + 40 > f.size() || ReadU32(f, at) != 40) return std::nullopt;
  // The stored height is 64 because it counts the colour plane and the mask together.
  if (static_cast<int32_t>(ReadU32(f, at + 4)) != 32 || static_cast<int32_t>(ReadU32(f, at + 8)) != 64)
    return std::nullopt;
  if (ReadU16(f, at + 14) != bits) return std::nullopt;
  DibPlanes p;
  p.Bits = bits;
  p.Palette = at + 40;
  // A colour takes 4 bytes, so the table is 64 bytes at 4 bits and 8 bytes at 1 bit.
  p.Xor = p.Palette + 4u * (1u << bits);
  // A row is 16 bytes at 4 bits and 4 at 1 bit, so the colour plane takes 512 or 128 bytes.
  p.And = p.Xor + static_cast<size_t>(32 * bits / 8) * 32;
  // The mask lies last, so its end being inside the data covers the table and the colour plane
  // too.
  if (p.And + 4 * 32 > f.size()) return std::nullopt;
  return p;
}

bool MaskBit(std::string_view f, const DibPlanes& p, int x, int y) {
  size_t row = p.And + static_cast<size_t>(31 - y) * 4;  // rows bottom-up, 4 bytes each
  // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
  return (static_cast<uint8_t>(f[row + x / 8]) >> (7 - x % 8)) & 1;
}

int ColorIndex(std::string_view f, const DibPlanes& p, int x, int y) {
  size_t stride = static_cast<size_t>(32 * p.Bits / 8);
  size_t row = p.Xor + static_cast<size_t>(31 - y) * stride;
  auto byte = static_cast<uint8_t>(f[row + static_cast<size_t>(x * p.Bits / 8)]);
  // Two pixels share a byte, the left one in the high half: x = 5 is the low half of byte 2.
  if (p.Bits == 4) return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
  return (byte >> (7 - x % 8)) & 1;
}

}  // namespace

namespace {

constexpr uint32_t kVersion = 2;
// Data starts at multiples of this within the pack, so that Pixels can use it in place when the
// pack itself is aligned in memory.
constexpr size_t kDataAlign = 16;
// Bounds a picture at 8192 * 8192 * 4 = 268435456 bytes and keeps the sides within int.
constexpr uint32_t kLargestSide = 8192;

// Works because the alignment is a power of two: 33 becomes 48, and 32 stays 32.
size_t AlignedUp(size_t at) { return (at + kDataAlign - 1) & ~(kDataAlign - 1); }

}  // namespace

// An empty blob is an empty resource; a wrong mark or version throws. An index entry is a kind
// byte, a 16-bit name length, the name, then offset, length, width and height of 4 bytes each.
Resource Resource::Parse(std::string_view blob) {
  Resource r;
  if (blob.empty()) return r;
  if (blob.size() < 12 || blob.substr(0, 4) != "QRES" || ReadU32(blob, 4) != kVersion)
    throw std::runtime_error("not a resource pack");
  uint32_t count = ReadU32(blob, 8);
  size_t at = 12;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 3 > blob.size()) throw std::runtime_error("resource is truncated");
    auto kind = static_cast<ResourceKind>(static_cast<uint8_t>(blob[at]));
    uint16_t nameLen = ReadU16(blob, at + 1);
    at += 3;
    if (at + nameLen > blob.size()) throw std::runtime_error("resource is truncated");
    std::string name(blob.substr(at, nameLen));
    at += nameLen;
    uint32_t offset = ReadU32(blob, at);
    uint32_t len = ReadU32(blob, at + 4);
    uint32_t width = ReadU32(blob, at + 8);
    uint32_t height = ReadU32(blob, at + 12);
    at += 16;
    // The offset is tested first so that the subtraction cannot go below zero; subtracting also
    // avoids a sum that might wrap.
    if (offset > blob.size() || len > blob.size() - offset) throw std::runtime_error("resource is truncated");
    if (width > kLargestSide || height > kLargestSide) throw std::runtime_error("picture " + name + " is too large");
    // The null storage marks bytes that the entry only points to and does not own.
    r.entries_.push_back(
        {kind, std::move(name), blob.substr(offset, len), nullptr, static_cast<int>(width), static_cast<int>(height)});
  }
  return r;
}

// Writes the whole index, then the data. Both loops must round in the same way, or the offsets in
// the index would miss the data.
std::string Resource::Serialize() const {
  std::string s = "QRES";
  PutU32(s, kVersion);
  PutU32(s, static_cast<uint32_t>(entries_.size()));
  size_t indexSize = 0;
  for (const Entry& e : entries_) indexSize += 3 + e.Name.size() + 16;
  // Offsets count from the start of the pack, so the size of the index is needed before its first
  // entry is written. One entry named "A" takes 3 + 1 + 16 = 20 bytes after the 12 of the header,
  // so its data begins at 32.
  size_t offset = AlignedUp(s.size() + indexSize);
  for (const Entry& e : entries_) {
    s.push_back(static_cast<char>(e.Kind));
    PutU16(s, static_cast<uint16_t>(e.Name.size()));
    s += e.Name;
    PutU32(s, static_cast<uint32_t>(offset));
    PutU32(s, static_cast<uint32_t>(e.Data.size()));
    PutU32(s, static_cast<uint32_t>(e.Width));
    PutU32(s, static_cast<uint32_t>(e.Height));
    offset = AlignedUp(offset + e.Data.size());
  }
  for (const Entry& e : entries_) {
    s.resize(AlignedUp(s.size()), '\0');
    s += e.Data;
  }
  return s;
}

void Resource::Add(ResourceKind kind, const std::string& name, std::string data) {
  // The bytes live in a shared string of their own, so the entry's view stays valid when entries_
  // grows or the Resource is copied.
  auto storage = std::make_shared<const std::string>(std::move(data));
  entries_.push_back({kind, name, *storage, storage});
}

void Resource::AddBitmap(const std::string& name, const TBitmap& bmp) {
  std::string data;
  data.reserve(static_cast<size_t>(bmp.Width()) * bmp.Height() * 4);
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) PutU32(data, bmp.At(x, y));
  Add(ResourceKind::Bitmap, name, std::move(data));
  // Must come before the soft edge is added, while back() is still the bitmap's entry; Pixels
  // refuses a bitmap without its size.
  entries_.back().Width = bmp.Width();
  entries_.back().Height = bmp.Height();
  if (const SoftEdge* soft = bmp.Soft(); soft != nullptr && !soft->Dots.empty()) {
    std::string dots;
    for (const SoftEdge::Dot& d : soft->Dots) {
      PutU16(dots, static_cast<uint16_t>(d.X));
      PutU16(dots, static_cast<uint16_t>(d.Y));
      // A dot takes 8 bytes: two 16-bit coordinates, then the alpha in the top byte over 24 bits
      // of ink. Pixels takes it apart in the same way.
      PutU32(dots, d.Alpha << 24 | (d.Ink & 0xFFFFFF));
    }
    Add(ResourceKind::SoftEdge, name, std::move(dots));
  }
}

// The first match wins. The kind is needed because a bitmap and its soft edge carry the same name.
const Resource::Entry* Resource::Find(ResourceKind kind, const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.Kind == kind && e.Name == name) return &e;
  return nullptr;
}

std::optional<TPicture> Resource::Picture(const std::string& name) const {
  std::shared_ptr<const TBitmap> once = Pixels(name);
  if (once == nullptr) return std::nullopt;
  // The twice-size pixels of the same picture travel beside it as "<name>@2x".
  TPicture p;
  // Where the pack has no twice-size picture, the second pointer is null.
  p.SetShared(std::move(once), Pixels(name + kTwiceSuffix));
  return p;
}

// A missing name gives null and is not remembered, but a decoded picture is: later calls share the
// same bitmap, so a picture must be added before it is first asked for.
std::shared_ptr<const TBitmap> Resource::Pixels(const std::string& name) const {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) {
    const Entry* e = Find(ResourceKind::Bitmap, name);
    if (e == nullptr) return nullptr;
    const std::string_view d = e->Data;
    const auto w = static_cast<size_t>(e->Width);
    const auto h = static_cast<size_t>(e->Height);
    if (w == 0 || h == 0 || d.size() != w * h * 4) throw std::runtime_error("picture " + name + " has the wrong size");
    TBitmap bmp;
    // Using the bytes in place needs the machine's byte order to match the pack's and an address
    // aligned for Pixel; otherwise the pixels are read out one by one. Storage goes along for
    // bytes that the entry owns.
    if (std::endian::native == std::endian::little && reinterpret_cast<uintptr_t>(d.data()) % alignof(Pixel) == 0) {
      // The pack holds the painter's own pixels: draw them where they lie.
      bmp = TBitmap::View(e->Width, e->Height, reinterpret_cast<const Pixel*>(d.data()), e->Storage);
    } else {
      std::vector<Pixel> copy(w * h);
      for (size_t i = 0; i < copy.size(); ++i) copy[i] = ReadU32(d, 4 * i);
      bmp = TBitmap(e->Width, e->Height, std::move(copy));
    }
    if (const Entry* soft = Find(ResourceKind::SoftEdge, name); soft != nullptr) {
      const std::string_view f = soft->Data;
      if (f.size() % 8 != 0) throw std::runtime_error("soft edge of " + name + " is truncated");
      std::vector<SoftEdge::Dot> dots;
      dots.reserve(f.size() / 8);
      for (size_t at = 0; at < f.size(); at += 8) {
        const SoftEdge::Dot d{ReadU16(f, at), ReadU16(f, at + 2), ReadU32(f, at + 4) & 0xFFFFFF,
                              ReadU32(f, at + 4) >> 24};
        // No channel of the ink may exceed the alpha, as in premultiplied colour: with alpha 128,
        // a red of 200 is refused.
        const bool inkWithin =
            ((d.Ink >> 16) & 0xFF) <= d.Alpha && ((d.Ink >> 8) & 0xFF) <= d.Alpha && (d.Ink & 0xFF) <= d.Alpha;
        // Alpha 0 and 255 are refused as well: a dot is a partly covered pixel, neither empty nor
        // solid.
        if (d.X >= e->Width || d.Y >= e->Height || d.Alpha == 0 || d.Alpha == 255 || !inkWithin)
          throw std::runtime_error("soft edge of " + name + " has a dot out of place");
        dots.push_back(d);
      }
      // Attached now because the cached bitmap is const.
      bmp.SetSoft(SoftEdge::Of(e->Height, std::move(dots)));
    }
    it = pictures_.emplace(name, std::make_shared<const TBitmap>(std::move(bmp))).first;
  }
  return it->second;
}

std::optional<IconImage> Resource::Icon(const std::string& name) const {
  const Entry* e = Find(ResourceKind::Icon, name);
  // A missing icon and one that cannot be decoded both give nothing.
  return e ? DecodeIcon(e->Data) : std::nullopt;
}

std::optional<CursorImage> Resource::Cursor(const std::string& name) const {
  const Entry* e = Find(ResourceKind::Cursor, name);
  return e ? DecodeCursor(e->Data) : std::nullopt;
}

const Resource& Resource::Program() {
  static const Resource program = [] {
    // The address is tested before the value, since reading an absent weak symbol would go through
    // a null pointer.
    if (&quillock_resource_size == nullptr || quillock_resource_size == 0) return Resource();
    return Parse(std::string_view(reinterpret_cast<const char*>(quillock_resource_data),
                                  static_cast<size_t>(quillock_resource_size)));
  }();
  return program;
}

std::optional<IconImage> DecodeIcon(std::string_view f) {
  // Header: reserved 0, type 1 (icon), one image.
  if (f.size() < 22 || ReadU16(f, 0) != 0 || ReadU16(f, 2) != 1 || ReadU16(f, 4) != 1) return std::nullopt;
  // The 6-byte header is followed by a 16-byte entry, 22 bytes in all; the last 4 of them tell
  // where the image begins.
  size_t offset = ReadU32(f, 18);
  std::optional<DibPlanes> p = ReadDib(f, offset, 4);
  if (!p) return std::nullopt;
  IconImage img;
  img.Width = 32;
  img.Height = 32;
  img.Argb.resize(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int i = ColorIndex(f, *p, x, y);
      size_t pal = p->Palette + 4u * static_cast<size_t>(i);
      // A colour is stored blue, green, red, so the third byte goes to the top.
      uint32_t rgb = static_cast<uint32_t>(static_cast<uint8_t>(f[pal + 2])) << 16 |
                     static_cast<uint32_t>(static_cast<uint8_t>(f[pal + 1])) << 8 | static_cast<uint8_t>(f[pal]);
      // A masked pixel becomes fully transparent whatever its colour; unlike a cursor, an icon has
      // no inverted pixels here.
      img.Argb[static_cast<size_t>(y) * 32 + x] = MaskBit(f, *p, x, y) ? 0 : (0xFF000000u | rgb);
    }
  return img;
}

std::optional<CursorImage> DecodeCursor(std::string_view f) {
  // Header: reserved 0, type 2 (cursor), one image; the entry holds the hot spot.
  if (f.size() < 22 || ReadU16(f, 0) != 0 || ReadU16(f, 2) != 2 || ReadU16(f, 4) != 1) return std::nullopt;
  CursorImage img;
  img.HotX = ReadU16(f, 10);
  img.HotY = ReadU16(f, 12);
  size_t offset = ReadU32(f, 18);
  std::optional<DibPlanes> p = ReadDib(f, offset, 1);
  if (!p) return std::nullopt;
  img.Pixels.resize(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool mask = MaskBit(f, *p, x, y);
      int colour = ColorIndex(f, *p, x, y);
      size_t pal = p->Palette + 4u * static_cast<size_t>(colour);
      // Only the first byte of the table entry decides: above 127 counts as white, the rest as
      // black.
      bool white = static_cast<uint8_t>(f[pal]) > 127;
      // Mask 0: the colour is drawn; mask 1: transparent (black) or inverted (white).
      img.Pixels[static_cast<size_t>(y) * 32 + x] = mask ? (white ? 3 : 0) : (white ? 2 : 1);
    }
  return img;
}

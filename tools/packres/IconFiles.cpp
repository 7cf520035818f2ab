/*
 * Turns text pixel maps into the bytes of an ICO or CUR file, held in a string that the caller
 * gets back. Each map is checked in full before a byte is put out, so the packing loops can index
 * 32 by 32 without further tests. Both formats are then appended strictly in file order:
 * directory, information header, palette, colour rows, mask. The sizes and offsets near the start
 * are worked out by hand, so a change to any part must be carried into them.
 */
#include "tools/packres/IconFiles.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "toolkit/Bytes.h"
#include "toolkit/Resource.h"
#include "tools/packres/Common.h"

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  if (!in) Fail("cannot read " + file.string());
  std::vector<std::string> lines;
  // Empty lines between others are kept, so a gap in a map still counts as a row and fails the
  // length checks of MakeIcon and MakeCursor.
  for (std::string l; std::getline(in, l);) {
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    lines.push_back(l);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

namespace {

// The information header of an icon or cursor image: the height counts the
// colour image and the mask together.
void PutIconInfoHeader(std::string& s, int bitCount, uint32_t imageBytes) {
  PutU32(s, 40);
  PutU32(s, 32);
  PutU32(s, 64);
  PutU16(s, 1);
  PutU16(s, bitCount);
  PutU32(s, 0);
  PutU32(s, imageBytes);
  PutU32(s, 0);
  PutU32(s, 0);
  // Zero colours used means the full palette for the bit depth: 16 entries at 4 bits, 2 at 1 bit.
  PutU32(s, 0);
  PutU32(s, 0);
}

// 32 rows bottom-up, 4 bytes a row; a set bit leaves the pixel out.
std::string AndMask(const std::vector<std::string>& rows, char transparent) {
  std::string mask;
  for (int y = 31; y >= 0; --y) {
    // The leftmost pixel goes to bit 31 and the highest byte is written first. A row left out only
    // at x = 0 and x = 9 gives 0x80400000, so the bytes 80 40 00 00.
    uint32_t bits = 0;
    for (int x = 0; x < 32; ++x)
      if (rows[y][x] == transparent) bits |= 1u << (31 - x);
    for (int i = 3; i >= 0; --i) mask += static_cast<char>((bits >> (i * 8)) & 0xFF);
  }
  return mask;
}

}  // namespace

std::string MakeIcon(const fs::path& file) {
  std::vector<std::string> rows = ReadLines(file);
  if (rows.size() != 32) Fail(file.string() + ": expected 32 rows");
  for (const std::string& r : rows) {
    if (r.size() != 32) Fail(file.string() + ": expected 32 characters a row");
    for (char c : r)
      if (c != '.' && !std::isxdigit(static_cast<unsigned char>(c))) Fail(file.string() + ": bad pixel '" + c + "'");
  }
  // Header, 16 palette entries of 4 bytes, 32 rows of 16 bytes, and the mask: 744 in all.
  const uint32_t imageBytes = 40 + 64 + 512 + 128;
  std::string s;
  PutU16(s, 0);
  PutU16(s, 1);  // icon
  PutU16(s, 1);  // one image
  s += static_cast<char>(32);
  s += static_cast<char>(32);
  s += static_cast<char>(16);
  s += static_cast<char>(0);
  PutU16(s, 1);
  PutU16(s, 4);
  PutU32(s, imageBytes);
  // The image starts after the 6-byte file header and one 16-byte directory entry.
  PutU32(s, 22);
  PutIconInfoHeader(s, 4, 512 + 128);
  for (Pixel p : kStandard16) {
    s += static_cast<char>(Blue(p));
    s += static_cast<char>(Green(p));
    s += static_cast<char>(Red(p));
    s += static_cast<char>(0);
  }
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; x += 2) {
      // A pixel left out still needs an index and takes 0; it is the mask that leaves it out.
      auto index = [&](char c) { return c == '.' ? 0 : std::stoi(std::string(1, c), nullptr, 16); };
      // Two pixels a byte, the left one in the high half: 'c' then '3' gives 0xC3.
      s += static_cast<char>(index(rows[y][x]) << 4 | index(rows[y][x + 1]));
    }
  }
  s += AndMask(rows, '.');
  // 22 + 744: a part that falls out of step with the declared sizes stops here.
  if (s.size() != 766) Fail("icon came out at " + std::to_string(s.size()) + " bytes");
  return s;
}

std::string MakeCursor(const fs::path& file) {
  std::vector<std::string> lines = ReadLines(file);
  if (lines.size() != 33) Fail(file.string() + ": expected a hotspot line and 32 rows");
  int hotX = 0, hotY = 0;
  if (std::sscanf(lines[0].c_str(), "hotspot %d %d", &hotX, &hotY) != 2 || hotX < 0 || hotX > 31 || hotY < 0 ||
      hotY > 31)
    Fail(file.string() + ": first line must be 'hotspot X Y'");
  std::vector<std::string> rows(lines.begin() + 1, lines.end());
  for (const std::string& r : rows) {
    if (r.size() != 32) Fail(file.string() + ": expected 32 characters a row");
    for (char c : r)
      if (c != '.' && c != 'X' && c != 'o') Fail(file.string() + ": bad pixel '" + c + "'");
  }
  const uint32_t imageBytes = 40 + 8 + 128 + 128;
  std::string s;
  PutU16(s, 0);
  PutU16(s, 2);  // cursor
  PutU16(s, 1);
  s += static_cast<char>(32);
  s += static_cast<char>(32);
  s += static_cast<char>(2);
  s += static_cast<char>(0);
  // A cursor's directory entry holds the hot spot where an icon's holds planes and bit count.
  PutU16(s, hotX);
  PutU16(s, hotY);
  PutU32(s, imageBytes);
  PutU32(s, 22);
  PutIconInfoHeader(s, 1, 128 + 128);
  // The order fixes the meaning of the bits below: 0 is black, 1 is white.
  PutU32(s, 0x00000000);  // black
  PutU32(s, 0x00FFFFFF);  // white
  for (int y = 31; y >= 0; --y) {
    // 'X' and '.' both leave their bit at 0; only the mask tells black from left out.
    uint32_t bits = 0;
    for (int x = 0; x < 32; ++x)
      if (rows[y][x] == 'o') bits |= 1u << (31 - x);
    for (int i = 3; i >= 0; --i) s += static_cast<char>((bits >> (i * 8)) & 0xFF);
  }
  s += AndMask(rows, '.');
  return s;
}

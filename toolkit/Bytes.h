// Little-endian numbers in file formats (bitmaps, icons, cursors, the resource pack).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Reads throw std::runtime_error when the data ends before the number.
inline uint32_t ReadU32(std::string_view s, size_t at) {
  if (at + 4 > s.size()) throw std::runtime_error("the data is truncated");
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

inline uint16_t ReadU16(std::string_view s, size_t at) {
  if (at + 2 > s.size()) throw std::runtime_error("the data is truncated");
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

inline void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutU16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

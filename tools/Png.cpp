/*
 * Builds a PNG in memory: the rows are laid out as plain bytes, packed by zlib in one piece, and
 * written as three chunks after the signature.
 */
#include "tools/Png.h"

#include <zlib.h>

#include <cstdint>

namespace {

// Highest byte first, as PNG wants its numbers: 105 becomes 00 00 00 69 in hex.
void PutU32BE(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string ToPng(const TBitmap& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + width * 3));
  for (int y = 0; y < height; ++y) {
    // Each row starts with its filter type, 0 for unfiltered; this is the 1 in the reserved size.
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      Pixel p = picture.At(x, y);
      raw.push_back(static_cast<char>((p >> 16) & 0xFF));
      raw.push_back(static_cast<char>((p >> 8) & 0xFF));
      raw.push_back(static_cast<char>(p & 0xFF));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 6);
  // compressBound gave only an upper limit; compress2 has put the true length in packedSize.
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto chunk = [&png](const char* type, const std::string& data) {
    PutU32BE(png, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    png += body;
    // The checksum covers the type and the data but not the length before them.
    PutU32BE(png, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string ihdr;
  PutU32BE(ihdr, static_cast<uint32_t>(width));
  PutU32BE(ihdr, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes, where a plain C string would end.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  chunk("IHDR", ihdr);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return png;
}

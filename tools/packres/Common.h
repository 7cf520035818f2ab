// What every part of packres shares: its one way to fail, and colours in doubles.
#pragma once

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "toolkit/Types.h"

// packres stops at the first fault, with a message that names the file.
[[noreturn]] inline void Fail(const std::string& what) { throw std::runtime_error(what); }

struct Rgb {
  double R, G, B;
};

inline Pixel ToPix(const Rgb& c) {
  auto ch = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return MakePixel(ch(c.R), ch(c.G), ch(c.B));
}
inline int Red(Pixel p) { return (p >> 16) & 0xFF; }
inline int Green(Pixel p) { return (p >> 8) & 0xFF; }
inline int Blue(Pixel p) { return p & 0xFF; }

inline Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

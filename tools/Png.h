// A picture as a PNG file, for the build tools and the tests that save frames.
#pragma once

#include <string>

#include "toolkit/Graphics.h"

// The picture as the bytes of an RGB PNG file.
std::string ToPng(const TBitmap& picture);

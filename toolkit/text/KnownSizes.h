// Sizes of lines of text measured when the program was built, so that a start
// need not open a face to measure a label it does not draw yet. They hold only
// while the faces and the text libraries are the ones they were measured with: the
// table names the faces' files with their size and modification time, and the
// libraries' versions, and the engine measures anew where any of them differs.
#pragma once

#include <string>

struct KnownFace {
  const char* File;
  long long Bytes;
  long long ModifiedNs;  // since the epoch
};

struct KnownSize {
  const char* Text;
  const char* Family;
  int PixelHeight;
  unsigned Style;  // TFontStyles
  int Face;        // index into the table's faces
  int Width;
  int Height;
};

struct KnownTextSizes {
  const char* Libraries;  // as TextLibraries() tells them
  const KnownFace* Faces;
  int FaceCount;
  const KnownSize* Sizes;
  int SizeCount;
};

// The table built into the program, or null in a program without one.
const KnownTextSizes* BuiltInTextSizes();

// The versions of the text libraries this process runs with.
std::string TextLibraries();

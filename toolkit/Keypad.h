// What a key of the numeric keypad means: with NumLock on its digit, with NumLock
// off the key printed below the digit (8, 2, 4 and 6 the arrows; 7, 9, 1, 3, 0, 5
// and the point Home, PgUp, End, PgDn, Insert, nothing and Delete, which the
// toolkit does not use).
#pragma once

#include "toolkit/Types.h"

// digit: 0 to 9, the digit the key carries.
constexpr TKey KeypadKey(int digit, bool numLock) {
  if (numLock) {
    switch (digit) {
      case 1: return TKey::Digit1;
      case 2: return TKey::Digit2;
      case 3: return TKey::Digit3;
      default: return TKey::Other;
    }
  }
  switch (digit) {
    case 8: return TKey::Up;
    case 2: return TKey::Down;
    case 4: return TKey::Left;
    case 6: return TKey::Right;
    default: return TKey::Other;
  }
}

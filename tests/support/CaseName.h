// Names for the cases of a parameterised test that stay the same from build to
// build and read in ctest's list: gtest would otherwise print a case's bytes,
// pointers included.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// "3 with Shift, as some layouts need" -> "3_with_Shift_as_some_layouts_need":
// letters and digits kept, every other run of characters one underscore.
inline std::string CaseName(std::string_view what) {
  std::string name;
  for (const char ch : what) {
    if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// Names each case after the `what` text it carries.
struct NamedByWhat {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param.what);
  }
};

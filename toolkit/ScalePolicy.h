// The window's scale from what the user and the desktop say, for the SDL backend
// (which reads them) and for tests (which try it on every kind of setting).
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

// The window's scale, 1 or 2: QUILLOCK_SCALE when it says 1 or 2; else on Wayland
// the output's scale; else GDK_SCALE; else 2 from an Xft.dpi of 168 (7/4 of 96) up.
// Scales above 2 draw at 2; anything unreadable counts as not said.
inline int ChooseScale(std::string_view quillockScale, std::optional<int> waylandScale, std::string_view gdkScale,
                       int xftDpi) {
  auto number = [](std::string_view s) -> std::optional<int> {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 1) return std::nullopt;
    return v;
  };
  if (quillockScale == "1" || quillockScale == "2") return quillockScale[0] - '0';
  if (waylandScale) return *waylandScale >= 2 ? 2 : 1;
  if (auto g = number(gdkScale)) return *g >= 2 ? 2 : 1;
  return xftDpi >= 168 ? 2 : 1;
}

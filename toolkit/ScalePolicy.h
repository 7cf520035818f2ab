// The window's scale from what the user and the desktop say, for the SDL backend
// (which reads them) and for tests (which try it on every kind of setting).
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

// What a bad QUILLOCK_SCALE is told, after its value.
inline constexpr const char* kQuillockScaleAccepted =
    "is not a scale: it takes 1 for the normal size or 2 for twice the size (a larger whole number means 2); the "
    "desktop's scale is used";

// A whole number from 1 up, as a scale: 1, or 2 for anything from 2 up (the
// largest we draw). Nothing for anything else.
inline std::optional<int> ScaleNumber(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 1) return std::nullopt;
  return v >= 2 ? 2 : 1;
}

// Whether QUILLOCK_SCALE (trimmed) says something that is not a scale.
inline bool QuillockScaleUnreadable(std::string_view quillockScale) {
  return !quillockScale.empty() && !ScaleNumber(quillockScale);
}

// The scale asked for, and whether the user asked for it (QUILLOCK_SCALE) rather
// than the desktop.
struct ScaleChoice {
  int Scale = 1;
  bool Forced = false;
  bool operator==(const ScaleChoice&) const = default;
};

// QUILLOCK_SCALE when it says a scale; else on Wayland the output's scale; else
// GDK_SCALE; else 2 from an Xft.dpi of 168 (7/4 of 96) up. Anything unreadable
// counts as not said.
inline ScaleChoice ChooseScale(std::string_view quillockScale, std::optional<int> waylandScale,
                               std::string_view gdkScale, int xftDpi) {
  if (auto q = ScaleNumber(quillockScale)) return {*q, true};
  if (waylandScale) return {*waylandScale >= 2 ? 2 : 1, false};
  if (auto g = ScaleNumber(gdkScale)) return {*g, false};
  return {xftDpi >= 168 ? 2 : 1, false};
}

// The window manager's border around the client area (its title bar too), in the
// desktop's pixels. (X11 calls it the frame; here the frame is the picture.)
struct BorderExtents {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// Whether a client area of width x height in its border fits in the work area.
inline bool FitsWorkArea(int width, int height, const BorderExtents& border, int areaWidth, int areaHeight) {
  return width + border.Left + border.Right <= areaWidth && height + border.Top + border.Bottom <= areaHeight;
}

// The scale the window opens at: the choice, except that the desktop's 2 gives
// way to 1 where the doubled client area (doubledWidth x doubledHeight, in the
// desktop's pixels) and its border would not fit in the work area. What the user
// asked for stands.
inline int WindowScale(const ScaleChoice& choice, int doubledWidth, int doubledHeight, const BorderExtents& border,
                       int areaWidth, int areaHeight) {
  if (choice.Scale == 2 && !choice.Forced && !FitsWorkArea(doubledWidth, doubledHeight, border, areaWidth, areaHeight))
    return 1;
  return choice.Scale;
}

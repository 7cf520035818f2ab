// What the desktop says of its scale, for the scale policy (ScalePolicy.h).
#pragma once

#include <optional>

// The desktop's Xft.dpi setting on X11, 0 when it says none.
int XftDpi();
// On Wayland (after SDL started): the first output's scale, where SDL tells it.
std::optional<int> WaylandOutputScale();

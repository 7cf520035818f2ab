// What the desktop says of its scale, for the scale policy (ScalePolicy.h).
#pragma once

#include <optional>

// The desktop's Xft.dpi setting on X11, 0 when it says none.
int XftDpi();
// On Wayland: the scale the compositor's outputs ask clients for (wl_output's
// scale), the largest where they differ, as a connection of our own learns it;
// nothing when it cannot be learned.
std::optional<int> WaylandOutputScale();

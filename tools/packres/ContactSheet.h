// The contact sheet, for reviewing the art at a glance.
#pragma once

#include <filesystem>

#include "tools/packres/Render.h"

// The contact sheet: every picture at its own size, labelled with its name;
// then the icon and the cursor, and the desktop icons where there are any,
// enlarged so that their single pixels can be judged.
void WriteContactSheet(Renderer& r, const std::filesystem::path& assets, const std::filesystem::path& desktopIcons,
                       const std::filesystem::path& out);

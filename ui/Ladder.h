// The level ladder's slots: where each level's panel comes to rest, in the
// ladder's own coordinates. The layout places the panels there, the main window
// slides them in to there, and the ladder's backdrop is drawn with a card under
// each (tools/packres), so that a panel at rest covers its card.
#pragma once

inline constexpr int kLadderLevels = 5;
inline constexpr int kLadderPanelLeft = 20;
inline constexpr int kLadderPanelWidth = 200;
inline constexpr int kLadderPanelHeight = 100;
// Level 1's panel at the bottom, level 5's at the top.
inline constexpr int kLadderPanelTop[kLadderLevels] = {456, 344, 232, 120, 8};

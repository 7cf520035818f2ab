// Where the player points in the main window and the take that wins, from the
// main window's own controls and the game's state: for the main window's tests
// (tests/support/MainWindow.h) and for the tools that play the game headless.
#pragma once

#include <cstdint>

#include "app/MainForm.h"
#include "game/Rules.h"
#include "tests/support/Harness.h"
#include "ui/UrlLabel.h"

// Where the player points in the main window, from its controls.
namespace spot {
// Card place k (1, 2 or 3): the card, its lit card and its dimmed face lie there.
inline TPoint Card(int k) {
  const TImage* cards[] = {MainForm->Imagekort1, MainForm->Imagekort2, MainForm->Imagekort3};
  return MiddleOf(*cards[k - 1]);
}
// The picture buttons over the logo; their lit pictures lie over them.
inline TPoint RestartButton() { return MiddleOf(*MainForm->imagestart2); }
inline TPoint NewGameButton() { return MiddleOf(*MainForm->Imagenew2); }
// The logo, left of the picture buttons.
inline TPoint Logo() { return PointIn(*MainForm->Imagelogo, 92, 36); }
// A margin of the board, where only the board's backdrop lies.
inline TPoint BoardMargin() { return PointIn(*MainForm->PanelSpel, 3, 3); }
// Bare window background between the board and the ladder, which has no handler.
inline TPoint BareWindow() { return PointIn(*MainForm->PanelSpel, MainForm->PanelSpel->Width() + 4, 292); }
// The middle of the link label's text.
inline TPoint Link() { return MiddleOf(*MainForm->UrlLabel1); }
// A point of stick i (0-based), measured from its top-left corner.
inline TPoint Stick(int i, int dx = 50, int dy = 50) { return PointIn(*StickSlots[i].Image, dx, dy); }
}  // namespace spot

// The take that leaves the computer one more than a multiple of four (0 when the
// player cannot win from here).
inline int WinningTake() { return (SticksLeft() + 3) % 4; }

constexpr int64_t kComputerPause = 2000;

// Every game global at zero, as a fresh process starts.
inline void ResetGameState() {
  for (int32_t& s : Sticks) s = 0;
  for (TStickSlot& s : StickSlots) s = {nullptr, 0};
  TakenCount = ComputerToMove = PlayerChoice = Level = 0;
}

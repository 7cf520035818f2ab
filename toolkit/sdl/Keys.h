// SDL's keys, modifiers and buttons as the toolkit names them.
#pragma once

#include <SDL.h>

#include "toolkit/Types.h"
#include "toolkit/sdl/Accessibility.h"

// The keyboard modifiers held now (ssShift, ssCtrl, ssAlt).
TShiftState ModifierState();
// The pointer buttons in SDL's button mask (ssLeft, ssRight, ssMiddle).
TShiftState ButtonState(Uint32 buttons);
// The key the game knows a key press by; TKey::Other for any other.
TKey KeyOf(const SDL_Keysym& key);
// A key going down or up as a screen reader hears it (X11's symbols and codes).
KeyStroke StrokeOf(const SDL_KeyboardEvent& key);

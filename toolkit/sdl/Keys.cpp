#include "toolkit/sdl/Keys.h"

#include "toolkit/Keypad.h"

TShiftState ModifierState() {
  SDL_Keymod mod = SDL_GetModState();
  TShiftState s = 0;
  if ((mod & KMOD_SHIFT) != 0) s |= ssShift;
  if ((mod & KMOD_CTRL) != 0) s |= ssCtrl;
  if ((mod & KMOD_ALT) != 0) s |= ssAlt;
  return s;
}

TShiftState ButtonState(Uint32 buttons) {
  TShiftState s = 0;
  if ((buttons & SDL_BUTTON_LMASK) != 0) s |= ssLeft;
  if ((buttons & SDL_BUTTON_RMASK) != 0) s |= ssRight;
  if ((buttons & SDL_BUTTON_MMASK) != 0) s |= ssMiddle;
  return s;
}

TKey KeyOf(const SDL_Keysym& key) {
  // The digits of the main row by their place, so that every keyboard layout has them.
  switch (key.scancode) {
    case SDL_SCANCODE_1: return TKey::Digit1;
    case SDL_SCANCODE_2: return TKey::Digit2;
    case SDL_SCANCODE_3: return TKey::Digit3;
    default: break;
  }
  // SDL names a keypad key by its digit whatever NumLock says; NumLock decides.
  const bool numLock = (key.mod & KMOD_NUM) != 0;
  if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9)
    return KeypadKey(key.scancode - SDL_SCANCODE_KP_1 + 1, numLock);
  if (key.scancode == SDL_SCANCODE_KP_0) return KeypadKey(0, numLock);
  switch (key.sym) {
    case SDLK_TAB: return TKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return TKey::Enter;
    case SDLK_SPACE: return TKey::Space;
    case SDLK_ESCAPE: return TKey::Escape;
    case SDLK_LEFT: return TKey::Left;
    case SDLK_RIGHT: return TKey::Right;
    case SDLK_UP: return TKey::Up;
    case SDLK_DOWN: return TKey::Down;
    default: return TKey::Other;
  }
}

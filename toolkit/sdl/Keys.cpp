/*
 * Turns SDL's keyboard and mouse state into the toolkit's shift states and keys, and into the key
 * strokes that the accessibility bus is told of. The two paths from a key are separate: KeyOf
 * reduces it to the few keys the toolkit tells apart, while StrokeOf keeps its X11 code, symbol,
 * modifiers and text. StrokeOf draws on file-local tables, asked in a fixed order: keys with a
 * name first, then the keypad's text keys, then the layout's character. Nothing is kept between
 * calls.
 */
#include "toolkit/sdl/Keys.h"

#include <string>

#include "toolkit/Keypad.h"

// Asks SDL for the modifiers held at the moment of the call, not those stored with an event. Each
// KMOD mask covers the left and the right key, so either one sets the flag.
TShiftState ModifierState() {
  SDL_Keymod mod = SDL_GetModState();
  TShiftState s = 0;
  if ((mod & KMOD_SHIFT) != 0) s |= ssShift;
  if ((mod & KMOD_CTRL) != 0) s |= ssCtrl;
  if ((mod & KMOD_ALT) != 0) s |= ssAlt;
  return s;
}

// Takes SDL's button mask, not a button number: left is 1, middle 2 and right 4, so 5 gives ssLeft
// and ssRight together. Further buttons are dropped.
TShiftState ButtonState(Uint32 buttons) {
  TShiftState s = 0;
  if ((buttons & SDL_BUTTON_LMASK) != 0) s |= ssLeft;
  if ((buttons & SDL_BUTTON_RMASK) != 0) s |= ssRight;
  if ((buttons & SDL_BUTTON_MMASK) != 0) s |= ssMiddle;
  return s;
}

// Goes from place to meaning: the scancode settles the digits and the keypad, and only then is the
// layout's symbol looked at.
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
  // SDL numbers the keypad's 1 to 9 in a row, so the 5 gives 4 + 1 = 5. The 0 comes after the 9
  // there and would come out as 10, hence its own line. Both must stay ahead of the switch on the
  // symbol, which has no case for keypad digits and would answer Other.
  if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9)
    return KeypadKey(key.scancode - SDL_SCANCODE_KP_1 + 1, numLock);
  if (key.scancode == SDL_SCANCODE_KP_0) return KeypadKey(0, numLock);
  // These go by the symbol, so a layout that moves one of them is followed.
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

namespace {

// The kernel's key numbers of SDL's scancodes (which are USB's); an X11 key code
// is the kernel's number + 8, on Wayland too.
int KernelKey(SDL_Scancode code) {
  // a to z, in SDL's order.
  static constexpr unsigned char kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  // The kernel numbers letters by their place on the keyboard, not by the alphabet, so a table is
  // needed: q is SDL's letter 16 (a is 0) and the kernel's number 16, while a is 30.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return kLetters[code - SDL_SCANCODE_A];
  // SDL puts the 0 after the 9, as the kernel does: 1 gives 2 and 0 gives 2 + 9 = 11.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return 2 + (code - SDL_SCANCODE_1);  // 1 .. 9, 0
  // The run ends at F10, which is 68; the kernel's F11 and F12 stand apart at 87 and 88, so the
  // switch has them.
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) return 59 + (code - SDL_SCANCODE_F1);
  switch (code) {
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    case SDL_SCANCODE_PRINTSCREEN: return 99;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    case SDL_SCANCODE_PAUSE: return 119;
    case SDL_SCANCODE_INSERT: return 110;
    case SDL_SCANCODE_HOME: return 102;
    case SDL_SCANCODE_PAGEUP: return 104;
    case SDL_SCANCODE_DELETE: return 111;
    case SDL_SCANCODE_END: return 107;
    case SDL_SCANCODE_PAGEDOWN: return 109;
    case SDL_SCANCODE_RIGHT: return 106;
    case SDL_SCANCODE_LEFT: return 105;
    case SDL_SCANCODE_DOWN: return 108;
    case SDL_SCANCODE_UP: return 103;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_KP_DIVIDE: return 98;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_KP_ENTER: return 96;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_APPLICATION: return 127;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_LGUI: return 125;
    case SDL_SCANCODE_RCTRL: return 97;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_RALT: return 100;
    case SDL_SCANCODE_RGUI: return 126;
    // 0 stands for a key without a number here; StrokeOf tests for it before adding 8.
    default: return 0;
  }
}

// Name doubles as the sign that the key was found: it is nullptr when the key has no entry.
struct NamedSymbol {
  unsigned Symbol;
  const char* Name;
};

// The X11 symbol and name of a key that types no text; {0, nullptr} for one that does.
NamedSymbol SymbolOf(SDL_Scancode code, bool numLock) {
  // The keypad's keys 1 to 9 and 0 with NumLock off.
  static constexpr NamedSymbol kKeypadOff[10] = {
      {0xff9c, "KP_End"},   {0xff99, "KP_Down"}, {0xff9b, "KP_Next"}, {0xff96, "KP_Left"},  {0xff9d, "KP_Begin"},
      {0xff98, "KP_Right"}, {0xff95, "KP_Home"}, {0xff97, "KP_Up"},   {0xff9a, "KP_Prior"}, {0xff9e, "KP_Insert"}};
  static constexpr const char* kFunctionNames[12] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                     "F7", "F8", "F9", "F10", "F11", "F12"};
  // The table follows SDL's order, 1 to 9 and then 0, so index 9 is KP_Insert. With NumLock on,
  // these keys fall through to the switch's default and are left to KeypadTextSymbol.
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0 && !numLock) return kKeypadOff[code - SDL_SCANCODE_KP_1];
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return {0xffbeu + (code - SDL_SCANCODE_F1), kFunctionNames[code - SDL_SCANCODE_F1]};
  switch (code) {
    case SDL_SCANCODE_RETURN: return {0xff0d, "Return"};
    case SDL_SCANCODE_ESCAPE: return {0xff1b, "Escape"};
    case SDL_SCANCODE_BACKSPACE: return {0xff08, "BackSpace"};
    case SDL_SCANCODE_TAB: return {0xff09, "Tab"};
    case SDL_SCANCODE_CAPSLOCK: return {0xffe5, "Caps_Lock"};
    case SDL_SCANCODE_PRINTSCREEN: return {0xff61, "Print"};
    case SDL_SCANCODE_SCROLLLOCK: return {0xff14, "Scroll_Lock"};
    case SDL_SCANCODE_PAUSE: return {0xff13, "Pause"};
    case SDL_SCANCODE_INSERT: return {0xff63, "Insert"};
    case SDL_SCANCODE_HOME: return {0xff50, "Home"};
    case SDL_SCANCODE_PAGEUP: return {0xff55, "Prior"};
    case SDL_SCANCODE_DELETE: return {0xffff, "Delete"};
    case SDL_SCANCODE_END: return {0xff57, "End"};
    case SDL_SCANCODE_PAGEDOWN: return {0xff56, "Next"};
    case SDL_SCANCODE_RIGHT: return {0xff53, "Right"};
    case SDL_SCANCODE_LEFT: return {0xff51, "Left"};
    case SDL_SCANCODE_DOWN: return {0xff54, "Down"};
    case SDL_SCANCODE_UP: return {0xff52, "Up"};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {0xff7f, "Num_Lock"};
    case SDL_SCANCODE_KP_ENTER: return {0xff8d, "KP_Enter"};
    // The one key in the switch that depends on NumLock: on, it types text and is left to
    // KeypadTextSymbol.
    case SDL_SCANCODE_KP_PERIOD: return numLock ? NamedSymbol{0, nullptr} : NamedSymbol{0xff9f, "KP_Delete"};
    case SDL_SCANCODE_APPLICATION: return {0xff67, "Menu"};
    case SDL_SCANCODE_LCTRL: return {0xffe3, "Control_L"};
    case SDL_SCANCODE_LSHIFT: return {0xffe1, "Shift_L"};
    case SDL_SCANCODE_LALT: return {0xffe9, "Alt_L"};
    case SDL_SCANCODE_LGUI: return {0xffeb, "Super_L"};
    case SDL_SCANCODE_RCTRL: return {0xffe4, "Control_R"};
    case SDL_SCANCODE_RSHIFT: return {0xffe2, "Shift_R"};
    case SDL_SCANCODE_RALT: return {0xffea, "Alt_R"};
    case SDL_SCANCODE_RGUI: return {0xffec, "Super_R"};
    default: return {0, nullptr};
  }
}

// The keypad's keys that type text: their X11 symbols.
unsigned KeypadTextSymbol(SDL_Scancode code) {
  // X11 puts the keypad's 0 before its 1, SDL after its 9, so the 0 can't share this sum: 9 gives
  // 0xffb1 + 8 = 0xffb9, and 0 is 0xffb0.
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return 0xffb1u + (code - SDL_SCANCODE_KP_1);
  switch (code) {
    case SDL_SCANCODE_KP_0: return 0xffb0;
    case SDL_SCANCODE_KP_PERIOD: return 0xffae;
    case SDL_SCANCODE_KP_DIVIDE: return 0xffaf;
    case SDL_SCANCODE_KP_MULTIPLY: return 0xffaa;
    case SDL_SCANCODE_KP_MINUS: return 0xffad;
    case SDL_SCANCODE_KP_PLUS: return 0xffab;
    default: return 0;
  }
}

// Encodes one code point in one to four bytes, the first telling how many follow and each later
// one carrying six bits. 0xe9 becomes c3 a9, and 0x20ac becomes e2 82 ac. The value isn't checked,
// so it must be a valid code point.
std::string Utf8(unsigned c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

}  // namespace

// Fills in what holds for every key first, so that each early return below still carries the
// press, time, code and modifiers.
KeyStroke StrokeOf(const SDL_KeyboardEvent& key) {
  KeyStroke stroke;
  stroke.Press = key.type == SDL_KEYDOWN;
  stroke.TimeMs = key.timestamp;
  const SDL_Scancode code = key.keysym.scancode;
  const int kernel = KernelKey(code);
  // The a key is 30 for the kernel and so 38 here. An unknown key stays 0 rather than becoming 8,
  // which would look like a real code.
  stroke.Code = kernel > 0 ? static_cast<unsigned>(kernel + 8) : 0;
  const Uint16 mod = key.keysym.mod;
  // X11's modifier bits.
  if ((mod & KMOD_SHIFT) != 0) stroke.Modifiers |= 1u << 0;
  if ((mod & KMOD_CAPS) != 0) stroke.Modifiers |= 1u << 1;
  if ((mod & KMOD_CTRL) != 0) stroke.Modifiers |= 1u << 2;
  if ((mod & KMOD_ALT) != 0) stroke.Modifiers |= 1u << 3;
  if ((mod & KMOD_NUM) != 0) stroke.Modifiers |= 1u << 4;
  // Bit 5, X11's Mod3, is passed over. Ctrl and Alt with NumLock on give 4 + 8 + 16 = 28.
  if ((mod & KMOD_GUI) != 0) stroke.Modifiers |= 1u << 6;
  const bool numLock = (mod & KMOD_NUM) != 0;
  const NamedSymbol named = SymbolOf(code, numLock);
  // Must come before the character is looked at: Return, Tab and others have control characters as
  // SDL symbols, which the test further down turns away.
  if (named.Name != nullptr) {
    stroke.Symbol = named.Symbol;
    stroke.Text = named.Name;
    return stroke;
  }
  if (const unsigned keypad = KeypadTextSymbol(code)) {
    stroke.Symbol = keypad;
    // The order must match the indexes below: 1 to 9 are 0 to 8, 0 is 9, and the signs are 10 to
    // 14. The last, 14, is the plus, the only key left by then.
    const char* texts = "1234567890./*-+";
    const int at = code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0 ? code - SDL_SCANCODE_KP_1
                   : code == SDL_SCANCODE_KP_PERIOD                       ? 10
                   : code == SDL_SCANCODE_KP_DIVIDE                       ? 11
                   : code == SDL_SCANCODE_KP_MULTIPLY                     ? 12
                   : code == SDL_SCANCODE_KP_MINUS                        ? 13
                                                                          : 14;
    stroke.Text = std::string(1, texts[at]);
    return stroke;
  }
  // A key that types its character: the layout's, shifted for a letter.
  unsigned c = static_cast<unsigned>(key.keysym.sym);
  // SDL sets this bit in the symbol of a key that has no character. Such a key, or one with a
  // control character, goes out with Symbol 0 and no text, known only by its code.
  if ((c & SDLK_SCANCODE_MASK) != 0 || c < 0x20) return stroke;
  // Shift and CapsLock cancel each other: either alone makes a (0x61) into A (0x41), both together
  // leave it small.
  const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
  if (upper && c >= 'a' && c <= 'z') c -= 'a' - 'A';
  // Latin-1 symbols are their characters; the others are the character + 0x1000000.
  stroke.Symbol = c < 0x100 ? c : 0x1000000u + c;
  stroke.Text = Utf8(c);
  return stroke;
}

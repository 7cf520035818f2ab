// The keys as a screen reader hears them: a reader knows its own commands by the
// key code and the X11 symbol (Orca's Where Am I is KP_Enter, its modifier Insert
// or KP_Insert), so each must be the one the desktop's own toolkits send.
#include <gtest/gtest.h>

#include "toolkit/sdl/Keys.h"

namespace {

// Builds the event by hand, so no window or SDL event queue is needed. The braces zero every field
// not set here, and the state is derived from the type so the two agree. The fixed timestamp is
// the value the test expects back as TimeMs.
SDL_KeyboardEvent Key(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN) {
  SDL_KeyboardEvent e{};
  e.type = type;
  e.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.timestamp = 4321;
  e.keysym.scancode = code;
  e.keysym.sym = sym;
  e.keysym.mod = mod;
  return e;
}

struct Case {
  const char* What;
  SDL_KeyboardEvent Event;
  unsigned Symbol;
  // The X11 keycode, which belongs to the physical key: plain and shifted A both give 38 while
  // Symbol goes from 'a' to 'A'.
  unsigned Code;
  // The character for a key that types one, otherwise the symbol's name: keypad 1 gives "1" with
  // NumLock on, keypad 0 gives "KP_Insert" with it off.
  const char* Text;
  // X11 state bits: Shift 1, Caps Lock 2, Control 4, Alt 8, NumLock 16.
  unsigned Modifiers;
};

TEST(KeyStroke, EachKeyHasTheDesktopsSymbolCodeAndText) {
  const Case cases[] = {
      {"digit 1", Key(SDL_SCANCODE_1, SDLK_1), '1', 10, "1", 0},
      {"letter a", Key(SDL_SCANCODE_A, SDLK_a), 'a', 38, "a", 0},
      {"shifted letter", Key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), 'A', 38, "A", 1},
      {"letter under caps lock", Key(SDL_SCANCODE_Q, SDLK_q, KMOD_CAPS), 'Q', 24, "Q", 2},
      {"tab", Key(SDL_SCANCODE_TAB, SDLK_TAB), 0xff09, 23, "Tab", 0},
      {"return", Key(SDL_SCANCODE_RETURN, SDLK_RETURN), 0xff0d, 36, "Return", 0},
      {"space", Key(SDL_SCANCODE_SPACE, SDLK_SPACE), ' ', 65, " ", 0},
      {"keypad enter", Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), 0xff8d, 104, "KP_Enter", 0},
      {"keypad 0, NumLock off", Key(SDL_SCANCODE_KP_0, SDLK_KP_0), 0xff9e, 90, "KP_Insert", 0},
      {"keypad 8, NumLock off", Key(SDL_SCANCODE_KP_8, SDLK_KP_8), 0xff97, 80, "KP_Up", 0},
      {"keypad 1, NumLock on", Key(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM), 0xffb1, 87, "1", 16},
      {"keypad minus", Key(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), 0xffad, 82, "-", 0},
      {"insert", Key(SDL_SCANCODE_INSERT, SDLK_INSERT), 0xff63, 118, "Insert", 0},
      {"control, held", Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), 0xffe3, 37, "Control_L", 4},
      {"F5 with alt", Key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LALT), 0xffc2, 71, "F5", 8},
      {"up arrow", Key(SDL_SCANCODE_UP, SDLK_UP), 0xff52, 111, "Up", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const KeyStroke stroke = StrokeOf(c.Event);
    EXPECT_TRUE(stroke.Press);
    EXPECT_EQ(stroke.Symbol, c.Symbol);
    EXPECT_EQ(stroke.Code, c.Code);
    EXPECT_EQ(stroke.Text, c.Text);
    EXPECT_EQ(stroke.Modifiers, c.Modifiers);
    EXPECT_EQ(stroke.TimeMs, 4321u);
  }
  // Checked apart from the table, whose loop expects a press from each row.
  EXPECT_FALSE(StrokeOf(Key(SDL_SCANCODE_1, SDLK_1, KMOD_NONE, SDL_KEYUP)).Press);
}

}  // namespace

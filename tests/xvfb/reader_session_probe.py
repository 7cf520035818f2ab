#!/usr/bin/python3
"""A blind player's session as the accessibility bus sees it, one part at a time:

  launch SECONDS   waits for the game to come on the bus and hears, within that
                   many seconds of the call, window:activate from its frame and a
                   focus event from its focused control
  keys             a keystroke listener, as a screen reader registers it, hears
                   the game's key presses; a digit it consumes takes no stick
  refocus SECONDS  within that many seconds, the game's frame sends
                   window:deactivate (another window took the focus), then
                   window:activate and a focus event (it came back)
  open-menu        does the link's "menu" action, and no more
  stall SECONDS    a keystroke listener that takes that long over every key (a
                   screen reader that hangs); runs until it is ended
  status TEXT SECONDS  the game's status says TEXT within that many seconds
  appears SECONDS  the game comes on the bus within that many seconds
  menu             the link's "menu" action: Copy comes focused; Return chooses
                   it (the caller reads the clipboard); the menu opened again,
                   Escape closes it

Usage: reader_session_probe.py PART [SECONDS]   (DISPLAY and the game's session bus)
Exits 1 with the reason on the first thing that is not as it should be."""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def find_game(seconds):
    end = time.time() + seconds
    while True:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "Quillock" and app.get_child_count() == 1:
                return app
        if time.time() > end:
            return None
        time.sleep(0.1)


def states(obj):
    return {s.value_nick for s in obj.get_state_set().get_states()}


def run_loop_until(what, seconds):
    """Runs a GLib loop (which delivers the bus's events) until what() holds."""
    loop = GLib.MainLoop()
    end = time.time() + seconds

    def check():
        if what() or time.time() > end:
            loop.quit()
            return False
        return True

    GLib.timeout_add(20, check)
    loop.run()
    return what()


class Events:
    def __init__(self, *kinds):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in kinds:
            self.listener.register(kind)

    def heard(self, event):
        try:
            name = event.source.get_name()
            role = event.source.get_role_name()
        except GLib.Error:
            name = role = "?"
        self.seen.append((event.type, role, name, event.detail1, time.time()))

    def first(self, kind, role=None, detail=None):
        for e in self.seen:
            if e[0] == kind and (role is None or e[1] == role) and (detail is None or e[3] == detail):
                return e
        return None


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def status_of(frame):
    for i in range(frame.get_child_count()):
        c = frame.get_child_at_index(i)
        if c.get_role() == Atspi.Role.STATUS_BAR:
            return c.get_text(0, -1)
    fail("the frame holds no status")


def launch(seconds):
    # Started before the game: what a screen reader already running hears.
    start = time.time()
    events = Events("window:activate", "object:state-changed:focused")
    activated = lambda: events.first("window:activate", "frame") is not None
    focused = lambda: events.first("object:state-changed:focused", "push button", 1) is not None
    run_loop_until(lambda: activated() and focused(), seconds)
    if not activated():
        fail("no window:activate from the frame within %gs; heard %r" % (seconds, events.seen))
    if not focused():
        fail("no focus event from a control within %gs; heard %r" % (seconds, events.seen))
    a = events.first("window:activate", "frame")
    f = events.first("object:state-changed:focused", "push button", 1)
    print("launch: window:activate from %r after %.2fs, focus on %r after %.2fs" % (a[2], a[4] - start, f[2], f[4] - start))


def keys():
    app = find_game(15)
    if app is None:
        fail("the game is not on the bus")
    frame = app.get_child_at_index(0)
    heard = []

    def on_key(event):
        heard.append((event.type, event.event_string, event.hw_code, event.id, event.modifiers))
        # The screen reader's own key: the digit 1 is taken here.
        return event.event_string == "1"

    listener = Atspi.DeviceListener.new(on_key)
    kinds = (1 << Atspi.EventType.KEY_PRESSED_EVENT) | (1 << Atspi.EventType.KEY_RELEASED_EVENT)
    sync = Atspi.KeyListenerSyncType.SYNCHRONOUS | Atspi.KeyListenerSyncType.CANCONSUME
    # The registry says False where it cannot grab keys on the server (Xvfb has no
    # XInput for it), as Orca finds too; the application's own reports still come.
    Atspi.register_keystroke_listener(listener, None, 0, kinds, sync)
    before = status_of(frame)
    key("Tab")
    key("1")
    run_loop_until(lambda: sum(1 for h in heard if h[0] == Atspi.EventType.KEY_PRESSED_EVENT) >= 2, 5)
    time.sleep(0.5)
    run_loop_until(lambda: False, 0.3)
    presses = [h for h in heard if h[0] == Atspi.EventType.KEY_PRESSED_EVENT]
    print("keys: heard %r" % heard)
    if [p[1] for p in presses][:2] != ["Tab", "1"]:
        fail("the listener heard the presses %r, not Tab then 1" % presses)
    if not all(h[2] > 8 for h in heard):
        fail("a key came without its hardware code: %r" % heard)
    after = status_of(frame)
    if after != before:
        fail("the consumed 1 reached the game: the status went from %r to %r" % (before, after))
    Atspi.deregister_keystroke_listener(listener, None, 0, kinds)
    # Not consumed, the same digit takes a stick.
    key("1")
    taken = "You take 1. 6 sticks left. The computer's move."
    if not run_loop_until(lambda: status_of(frame) == taken, 5):
        fail("a 1 no listener takes did not take a stick: the status says %r" % status_of(frame))
    print("keys: the consumed 1 took nothing (%r); the next took one" % after)


def refocus(seconds):
    events = Events("window:activate", "window:deactivate", "object:state-changed:focused")
    print("refocus: listening", flush=True)

    def order():
        kinds = [(e[0], e[1]) for e in events.seen]
        try:
            gone = kinds.index(("window:deactivate", "frame"))
            back = kinds.index(("window:activate", "frame"), gone)
            return any(k == ("object:state-changed:focused", "push button") for k in kinds[back:])
        except ValueError:
            return False

    if not run_loop_until(order, seconds):
        fail("the focus going and coming back was not told as window:deactivate, window:activate and a focus "
             "event; heard %r" % events.seen)
    frame = find_game(1).get_child_at_index(0)
    if "active" not in states(frame):
        fail("the frame has the focus back but is not active: %r" % states(frame))
    print("refocus: deactivated, activated and the focus told again")


def stall(seconds):
    def on_key(event):
        print("stall: heard %r, holding on" % event.event_string, flush=True)
        time.sleep(seconds)
        return False

    listener = Atspi.DeviceListener.new(on_key)
    kinds = (1 << Atspi.EventType.KEY_PRESSED_EVENT) | (1 << Atspi.EventType.KEY_RELEASED_EVENT)
    sync = Atspi.KeyListenerSyncType.SYNCHRONOUS | Atspi.KeyListenerSyncType.CANCONSUME
    Atspi.register_keystroke_listener(listener, None, 0, kinds, sync)
    print("stall: listening", flush=True)
    GLib.MainLoop().run()


def status(text, seconds):
    app = find_game(5)
    if app is None:
        fail("the game is not on the bus")
    frame = app.get_child_at_index(0)
    start = time.time()
    while status_of(frame) != text:
        if time.time() - start > seconds:
            fail("the status says %r, not %r, %gs on" % (status_of(frame), text, seconds))
        time.sleep(0.05)
    print("status: %r after %.2fs" % (text, time.time() - start))


def appears(seconds):
    start = time.time()
    app = find_game(seconds)
    if app is None:
        fail("the game was not on the bus %gs after accessibility came on" % seconds)
    print("appears: on the bus after %.2fs" % (time.time() - start))


def link_and_menu():
    app = find_game(15)
    if app is None:
        fail("the game is not on the bus")
    frame = app.get_child_at_index(0)
    link = [frame.get_child_at_index(i) for i in range(frame.get_child_count())][-1]
    names = [link.get_action_name(i) for i in range(link.get_n_actions())]
    if "menu" not in names:
        fail("the link has the actions %r" % names)
    return frame, link, names.index("menu")


def open_menu():
    frame, link, action = link_and_menu()
    if not link.do_action(action):
        fail("the link's menu action was refused")


def menu():
    frame, link, action = link_and_menu()
    events = Events("object:state-changed:focused")
    link.do_action(action)
    copy_focused = lambda: events.first("object:state-changed:focused", "menu item", 1) is not None
    if not run_loop_until(copy_focused, 5):
        fail("the menu opened without a focus event from its item; heard %r" % events.seen)
    item = events.first("object:state-changed:focused", "menu item", 1)
    popup = [frame.get_child_at_index(i) for i in range(frame.get_child_count())][-1]
    if popup.get_role() != Atspi.Role.POPUP_MENU:
        fail("no popup menu on the frame")
    copy = popup.get_child_at_index(0)
    if copy.get_name() != "Copy" or not {"focused", "selected"} <= states(copy):
        fail("the menu's item is %r with %r" % (copy.get_name(), states(copy)))
    print("menu: %r focused and selected" % item[2])
    # The picture of the lit item, for the caller to keep.
    subprocess.run(["sh", "-c", 'import -window "$WINDOW" "$SHOT"'], check=True)
    key("Return")
    if not run_loop_until(lambda: frame.get_child_count() == 7, 5):
        fail("Return left the menu open")
    link.do_action(action)
    if not run_loop_until(lambda: frame.get_child_count() == 8, 5):
        fail("the menu did not open again")
    key("Escape")
    if not run_loop_until(lambda: frame.get_child_count() == 7, 5):
        fail("Escape left the menu open")
    print("menu: Return chose Copy, Escape closed it")


part = sys.argv[1]
if part == "launch":
    launch(float(sys.argv[2]))
elif part == "keys":
    keys()
elif part == "refocus":
    refocus(float(sys.argv[2]))
elif part == "open-menu":
    open_menu()
elif part == "stall":
    stall(float(sys.argv[2]))
elif part == "status":
    status(sys.argv[2], float(sys.argv[3]))
elif part == "appears":
    appears(float(sys.argv[2]))
elif part == "menu":
    menu()
else:
    fail("no part %r" % part)
print("reader session probe: %s passed" % part)

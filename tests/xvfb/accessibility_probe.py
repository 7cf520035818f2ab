#!/usr/bin/python3
"""Reads the game on the accessibility bus as a screen reader does, and plays a
little: its objects, their names and actions; Tab brings a focus event; the
"click" action of "Take 1 stick" takes a stick and the status says so; the end of
the computer's pause is told without the focus moving.

Usage: accessibility_probe.py [SCALE]   (DISPLAY and the session bus of the game;
SCALE, 1 unless given, the game's, for where its objects lie)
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


def find_game(seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "Quillock":
                return app
        time.sleep(0.2)
    names = [desktop.get_child_at_index(i).get_name() for i in range(desktop.get_child_count())]
    fail("the game is not on the accessibility bus; the bus holds %r" % names)


def actions(obj):
    return [obj.get_action_name(i) for i in range(obj.get_n_actions())]


def states(obj):
    return {s.value_nick for s in obj.get_state_set().get_states()}


def status_text(status):
    return status.get_text(0, -1)


class Events:
    """Collects the bus's events while a GLib loop runs."""

    def __init__(self, *kinds):
        self.seen = []
        self.texts = []
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in kinds:
            self.listener.register(kind)

    def heard(self, event):
        try:
            name = event.source.get_name()
            role = event.source.get_role_name()
        except GLib.Error:
            name = role = "?"
        self.seen.append((event.type, name, event.detail1))
        if event.type.startswith("object:text-changed"):
            # What a reader speaks: the words inserted or removed, and where.
            self.texts.append((event.type, role, event.detail1, event.detail2, event.any_data))

    def wait_for(self, what, seconds):
        """Runs the loop until what() holds, at most that long."""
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


app = find_game()
if app.get_child_count() != 1:
    fail("the application holds %d objects, not one frame" % app.get_child_count())
frame = app.get_child_at_index(0)
if frame.get_role() != Atspi.Role.FRAME or frame.get_name() != "Quillock":
    fail("the application's object is a %s named %r, not the frame 'Quillock'" % (frame.get_role_name(), frame.get_name()))

children = [frame.get_child_at_index(i) for i in range(frame.get_child_count())]
found = [(c.get_role_name(), c.get_name(), actions(c)) for c in children]
for line in found:
    print("found: %s %r %s" % line)
expected = [
    ("push button", "Take 1 stick", ["click"]),
    ("push button", "Take 2 sticks", ["click"]),
    ("push button", "Take 3 sticks", ["click"]),
    ("push button", "New Game", ["click"]),
    ("push button", "Restart level", ["click"]),
    ("status bar", "Level 1. 7 sticks left. Your move.", []),
]
if found[: len(expected)] != expected:
    fail("the frame holds %r, expected first %r" % (found, expected))
link = children[len(expected)]
if link.get_role() != Atspi.Role.LINK or actions(link) != ["click", "menu"]:
    fail("the last object is %r, not the link with click and menu" % (found[len(expected)],))
address = link.get_hyperlink().get_uri(0)
if not address.startswith("https://"):
    fail("the link leads to %r" % address)
take1, status = children[0], children[5]
if status_text(status) != "Level 1. 7 sticks left. Your move.":
    fail("the status's text is %r" % status_text(status))
# Where the first card lies in the layout (its panel's corner and its own size), in
# the screen's pixels at the game's scale; on the screen, where the window is.
scale = int(sys.argv[1]) if len(sys.argv) > 1 else 1
extents = take1.get_extents(Atspi.CoordType.WINDOW)
card = tuple(scale * v for v in (16, 225, 231, 121))
if (extents.x, extents.y, extents.width, extents.height) != card:
    fail("'Take 1 stick' lies at %r in the window, its card at %r" % ((extents.x, extents.y, extents.width, extents.height), card))
on_screen = take1.get_extents(Atspi.CoordType.SCREEN)
window = frame.get_extents(Atspi.CoordType.SCREEN)
if (on_screen.x - window.x, on_screen.y - window.y, on_screen.width, on_screen.height) != card:
    fail("'Take 1 stick' lies at %r on the screen, the window at %r" % ((on_screen.x, on_screen.y), (window.x, window.y)))
print("link: %s; 'Take 1 stick' at %d,%d %dx%d" % (address, extents.x, extents.y, extents.width, extents.height))

# A reader may ask anything of any object: each question is answered or refused
# quietly (the test reads the game's stderr after the probe). The application and
# the status's notice take no room; a point inside the status finds no notice.
notice = status.get_child_at_index(0)
for obj in (app, frame, take1, status, notice, link):
    for kind in (Atspi.CoordType.SCREEN, Atspi.CoordType.WINDOW):
        box = obj.get_extents(kind)
        obj.get_layer()
        obj.get_accessible_at_point(box.x + box.width // 2, box.y + box.height // 2, kind)
    for ask in (lambda: obj.get_text(0, -1), lambda: obj.get_character_count(), lambda: obj.get_n_actions()):
        try:
            ask()
        except GLib.Error:
            pass
for obj, name in ((app, "the application"), (notice, "the notice")):
    box = obj.get_extents(Atspi.CoordType.SCREEN)
    if (box.x, box.y, box.width, box.height) != (0, 0, 0, 0):
        fail("%s takes room: %r" % (name, (box.x, box.y, box.width, box.height)))
box = status.get_extents(Atspi.CoordType.WINDOW)
hit = status.get_accessible_at_point(box.x + 5, box.y + 5, Atspi.CoordType.WINDOW)
if hit is not None and hit.get_role() == Atspi.Role.NOTIFICATION:
    fail("a point inside the status finds its notice")

events = Events("object:state-changed:focused", "object:text-changed", "object:property-change:accessible-name")

# Tab: the focus goes from "New Game" to the first card button.
subprocess.run(["xdotool", "key", "Tab"], check=True)
focus_on_take1 = lambda: ("object:state-changed:focused", "Take 1 stick", 1) in events.seen
if not events.wait_for(focus_on_take1, 5):
    fail("Tab sent no focus event for 'Take 1 stick'; heard %r" % events.seen)
if "focused" not in states(take1):
    fail("'Take 1 stick' is not focused after Tab: %r" % states(take1))
print("Tab: focus event for 'Take 1 stick'")

# The action takes a stick, and the status tells it without the focus moving.
if not take1.do_action(0):
    fail("the 'click' action of 'Take 1 stick' was refused")
taken = "You take 1. 6 sticks left. The computer's move."
if not events.wait_for(lambda: status_text(status) == taken, 5):
    fail("after the action the status says %r, not %r" % (status_text(status), taken))
if "sensitive" in states(take1):
    fail("'Take 1 stick' is still sensitive in the computer's pause")
answered = "The computer takes 1. 5 sticks left. Your move."
if not events.wait_for(lambda: any(e[1] == answered for e in events.seen), 5):
    fail("the end of the computer's pause was not told; the status says %r, heard %r" % (status_text(status), events.seen))
# A reader speaks the status from its text events: the old text removed whole, the
# new one inserted whole, both from the status bar itself.
told = [
    ("object:text-changed:delete", "status bar", 0, len(taken), taken),
    ("object:text-changed:insert", "status bar", 0, len(answered), answered),
]
# The text events may come after the name's change, in a slow build the more so.
told_whole = lambda: any(events.texts[i : i + 2] == told for i in range(len(events.texts)))
if not events.wait_for(told_whole, 5):
    fail("the status's change to %r was not told as its text events; heard %r" % (answered, events.texts))
print("action: the status said %r, then %r" % (taken, answered))
print("accessibility probe passed")

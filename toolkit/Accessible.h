// What a screen reader learns of a window, as plain data: for each object a player
// sees or uses, its role, name, states, actions and place. The controls keep it and
// the form gathers it; an adapter beside a backend publishes it to the desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/Types.h"

enum class AccessibleRole { None, Frame, PushButton, Link, Status, PopupMenu, MenuItem };

// The role's name, in the words the desktop's accessibility interfaces use.
const char* AccessibleRoleName(AccessibleRole role);

enum AccessibleState : unsigned {
  asShowing = 1u << 0,    // on screen now, where the player can see it
  asVisible = 1u << 1,    // not hidden itself
  asEnabled = 1u << 2,    // can be used
  asSensitive = 1u << 3,  // reacts to the player now
  asFocusable = 1u << 4,
  asFocused = 1u << 5,
  asActive = 1u << 6,      // the window that has the keyboard
  asSelectable = 1u << 7,  // an item of a menu, which the keys or the pointer may light
  asSelected = 1u << 8,    // the lit item, which Return chooses
};
using AccessibleStates = unsigned;

// The words of the states that are set, "showing visible ...", for messages.
std::string AccessibleStateNames(AccessibleStates states);

struct AccessibleNode {
  int Id = -1;  // 0 is the window's frame; the others are stable for the window's life
  AccessibleRole Role = AccessibleRole::None;
  std::string Name;
  std::string Description;
  std::string Text;     // what a status object says
  std::string Address;  // where a link leads
  AccessibleStates States = 0;
  std::vector<std::string> Actions;
  TRect Extents;  // in window coordinates, layout units
  std::vector<int> Children;
  bool operator==(const AccessibleNode&) const = default;
};

// Told of every object whose description changed since the last report, once per
// pass of the message loop (a handler's passing states are never seen). `before`
// has Id -1 for an object that has just come, `after` for one that has gone.
class AccessibleListener {
 public:
  virtual ~AccessibleListener() = default;
  virtual void Changed(const AccessibleNode& before, const AccessibleNode& after) = 0;
  // The objects are gone with their window: nothing may be read of them any more.
  virtual void SourceGone() {}
};

// A window's objects as an adapter reads them.
class AccessibleSource {
 public:
  virtual ~AccessibleSource() = default;
  // The object of that id as it is now (0, the frame, always exists).
  virtual std::optional<AccessibleNode> Node(int id) const = 0;
  // Whether the object can do its action now; the action itself then comes in as a
  // message (PlatformEvent::Kind::Action), like a click.
  virtual bool CanDoAction(int id, int action) const = 0;
  // The one listener, or nullptr; from now on it hears of changes to what is now.
  virtual void Listen(AccessibleListener* listener) = 0;
};

/*
 * Puts roles and state masks into words: a role through a switch, a mask through a table whose
 * order fixes the order of the words.
 */
#include "toolkit/Accessible.h"

#include <utility>

const char* AccessibleRoleName(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::None: return "none";
    case AccessibleRole::Frame: return "frame";
    case AccessibleRole::PushButton: return "push button";
    case AccessibleRole::Link: return "link";
    case AccessibleRole::Status: return "status bar";
    case AccessibleRole::PopupMenu: return "popup menu";
    case AccessibleRole::MenuItem: return "menu item";
  }
  // Reached only by a value that is none of the enumerators.
  return "none";
}

std::string AccessibleStateNames(AccessibleStates states) {
  static const std::pair<AccessibleState, const char*> kNames[] = {
      {asShowing, "showing"},     {asVisible, "visible"},       {asEnabled, "enabled"},
      {asSensitive, "sensitive"}, {asFocusable, "focusable"},   {asFocused, "focused"},
      {asActive, "active"},       {asSelectable, "selectable"}, {asSelected, "selected"},
  };
  std::string out;
  // asShowing | asFocused (1 + 32 = 33) gives "showing focused"; 0 gives an empty string, and bits
  // without an entry are passed over.
  for (const auto& [state, name] : kNames) {
    if ((states & state) == 0) continue;
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

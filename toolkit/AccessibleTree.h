// A window's accessible objects: the frame, the controls that have a role, the
// window's status objects and an open popup menu with its items. It is gathered
// afresh from the controls whenever it is read, and compared with what the
// listener was last told once per pass of the loop.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Accessible.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

// A line that says what the window shows, for a screen reader to speak whenever
// it changes; it draws nothing.
class TAccessibleStatus : public TComponent {
 public:
  explicit TAccessibleStatus(TComponent* owner) : TComponent(owner) {}
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  // Where on the window the status belongs (the whole window when unset).
  const TControl* Area = nullptr;
  // Every text it took since the last call, oldest first: a pass that handles
  // several of the player's steps at once (after the program was held up) says
  // each of them, not only the last.
  std::vector<std::string> TakeSaid() { return std::exchange(said_, {}); }

 private:
  // At most this many are kept between two reports.
  static constexpr size_t kSaidKept = 16;
  std::string text_;
  std::vector<std::string> said_;
};

class TAccessibleTree : public AccessibleSource {
 public:
  // The frame's children follow the form's AccessibleOrder, their ids from 1.
  explicit TAccessibleTree(TForm& form) : form_(form) {}
  ~TAccessibleTree() override;
  TAccessibleTree(const TAccessibleTree&) = delete;
  TAccessibleTree& operator=(const TAccessibleTree&) = delete;

  std::optional<AccessibleNode> Node(int id) const override;
  bool CanDoAction(int id, int action) const override;
  void Listen(AccessibleListener* listener) override;
  // Does the action at once (what an Action message does).
  void DoAction(int id, int action);

  // Every object: the frame first, then its children in order.
  std::vector<AccessibleNode> Nodes() const;
  // The id of the first object with that name, or -1.
  int Find(const std::string& name) const;

  // Tells the listener of what changed since it was last told; nothing is
  // gathered while no one listens or nothing has changed.
  void Report();

 private:
  // Ids of the open popup menu and its items.
  static constexpr int kPopupId = 1000;
  std::vector<const TComponent*> Order() const;
  // What each status object said since the last report, by id.
  std::map<int, std::vector<std::string>> TakeSaid() const;
  TForm& form_;
  AccessibleListener* listener_ = nullptr;
  std::map<int, AccessibleNode> told_;
};

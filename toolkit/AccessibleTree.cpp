/*
 * Builds a form's accessible objects afresh from its controls at each question, and tells a
 * listener what has changed. Order gives the controls and status objects their ids, Node describes
 * one id, and Nodes walks them all from the frame. Listen stores a snapshot in told_; Report
 * compares the present objects with it and then replaces it. Status texts are also queued, so that
 * one overwritten between two reports is still told.
 */
#include "toolkit/AccessibleTree.h"

#include <algorithm>
#include <functional>

#include "toolkit/Forms.h"

void TAccessibleStatus::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  // A full queue drops its oldest text, so it stays bounded even when nobody takes from it.
  if (said_.size() == kSaidKept) said_.erase(said_.begin());
  said_.push_back(text);
  if (TCustomForm* form = OwnerForm()) form->AccessibleChanged();
}

TAccessibleTree::~TAccessibleTree() {
  if (listener_ != nullptr) listener_->SourceGone();
}

std::vector<const TComponent*> TAccessibleTree::Order() const {
  // An order set by the form replaces the walk altogether. Ids are positions in this list plus
  // one, so moving an entry changes the ids of others.
  if (!form_.AccessibleOrder.empty()) return form_.AccessibleOrder;
  // The controls with a role, in layout order, depth first.
  std::vector<const TComponent*> order;
  std::function<void(const TWinControl*)> collect = [&](const TWinControl* container) {
    for (const TControl* c : container->Controls()) {
      if (c->Accessible().Role != AccessibleRole::None) order.push_back(c);
      // Containers without a role are left out themselves but still searched, so a button on a
      // plain panel is found.
      if (c->IsWindowed()) collect(static_cast<const TWinControl*>(c));
    }
  };
  collect(&form_);
  return order;
}

std::optional<AccessibleNode> TAccessibleTree::Node(int id) const {
  const std::vector<const TComponent*> order = Order();
  AccessibleNode node;
  node.Id = id;
  if (id == 0) {
    form_.DescribeAccessible(node);
    for (size_t i = 0; i < order.size(); ++i) node.Children.push_back(static_cast<int>(i) + 1);
    if (form_.OpenPopup() != nullptr) node.Children.push_back(kPopupId);
    return node;
  }
  // These ids are tried before the popup's, so the order must stay shorter than kPopupId.
  if (id >= 1 && static_cast<size_t>(id) <= order.size()) {
    const TComponent* c = order[static_cast<size_t>(id) - 1];
    if (const auto* control = dynamic_cast<const TControl*>(c)) {
      control->DescribeAccessible(node);
    } else if (const auto* status = dynamic_cast<const TAccessibleStatus*>(c)) {
      node.Role = AccessibleRole::Status;
      node.Name = status->Text();
      node.Text = status->Text();
      node.States = asShowing | asVisible | asEnabled | asSensitive;
      node.Extents = status->Area != nullptr ? status->Area->VisibleWindowRect() : form_.WindowRect();
    } else {
      return std::nullopt;
    }
    return node;
  }
  // The open popup menu, and its items.
  const TPopupMenu* menu = form_.OpenPopup();
  // The menu is kPopupId and its items follow it: with three items the last valid id is kPopupId +
  // 3.
  if (menu == nullptr || id < kPopupId || id > kPopupId + static_cast<int>(menu->Items().size())) return std::nullopt;
  node.States = asShowing | asVisible | asEnabled | asSensitive;
  if (id == kPopupId) {
    node.Role = AccessibleRole::PopupMenu;
    for (size_t i = 0; i < menu->Items().size(); ++i) {
      node.Children.push_back(kPopupId + 1 + static_cast<int>(i));
      node.Extents = node.Extents.Union(form_.PopupItemRect(i));
    }
    return node;
  }
  const size_t item = static_cast<size_t>(id - kPopupId - 1);
  node.Role = AccessibleRole::MenuItem;
  node.Name = menu->Items()[item]->Caption;
  // The lit item has the keyboard while the menu is open, as the desktop's menus do.
  node.States |= asFocusable | asSelectable;
  if (menu->Hot() == static_cast<int>(item)) node.States |= asFocused | asSelected;
  node.Extents = form_.PopupItemRect(item);
  node.Actions = {"click"};
  return node;
}

std::vector<AccessibleNode> TAccessibleTree::Nodes() const {
  std::vector<AccessibleNode> out;
  std::function<void(int)> add = [&](int id) {
    std::optional<AccessibleNode> node = Node(id);
    // An id that describes nothing is skipped together with whatever would lie below it.
    if (!node) return;
    out.push_back(*node);
    for (int child : node->Children) add(child);
  };
  add(0);
  return out;
}

int TAccessibleTree::Find(const std::string& name) const {
  // Parents come before their children, so the frame wins over a control of the same name.
  for (const AccessibleNode& node : Nodes())
    if (node.Name == name) return node.Id;
  return -1;
}

bool TAccessibleTree::CanDoAction(int id, int action) const {
  std::optional<AccessibleNode> node = Node(id);
  return node && action >= 0 && static_cast<size_t>(action) < node->Actions.size() && (node->States & asSensitive) != 0;
}

void TAccessibleTree::DoAction(int id, int action) {
  // Asked again here because the request arrives as a message, and the object may have changed
  // since the adapter asked.
  if (!CanDoAction(id, action)) return;
  const std::vector<const TComponent*> order = Order();
  if (id >= 1 && static_cast<size_t>(id) <= order.size()) {
    // The tree only reads the controls; doing an action is the control's own business.
    if (auto* control = dynamic_cast<const TControl*>(order[static_cast<size_t>(id) - 1]))
      const_cast<TControl*>(control)->DoAccessibleAction(static_cast<size_t>(action));
  } else if (id > kPopupId) {
    // The menu itself offers no actions, so only its items get this far.
    form_.ChoosePopupItem(static_cast<size_t>(id - kPopupId - 1));
  }
}

std::map<int, std::vector<std::string>> TAccessibleTree::TakeSaid() const {
  std::map<int, std::vector<std::string>> said;
  const std::vector<const TComponent*> order = Order();
  for (size_t i = 0; i < order.size(); ++i)
    if (const auto* status = dynamic_cast<const TAccessibleStatus*>(order[i]))
      said[static_cast<int>(i) + 1] = const_cast<TAccessibleStatus*>(status)->TakeSaid();
  return said;
}

void TAccessibleTree::Listen(AccessibleListener* listener) {
  listener_ = listener;
  told_.clear();
  TakeSaid();  // what was said before is not news to the new listener
  if (listener_ == nullptr) return;
  // The present state is the baseline, so the first Report tells only what differs from it.
  for (const AccessibleNode& node : Nodes()) told_[node.Id] = node;
}

void TAccessibleTree::Report() {
  // Without a listener the form's mark of changes is not taken.
  if (listener_ == nullptr || !form_.TakeAccessibleChanges()) return;
  const std::map<int, std::vector<std::string>> said = TakeSaid();
  std::map<int, AccessibleNode> now;
  for (const AccessibleNode& node : Nodes()) now[node.Id] = node;
  // Gone and changed objects first, and a focus that leaves before the one that
  // comes, as the desktop's own toolkits tell them.
  std::vector<std::pair<AccessibleNode, AccessibleNode>> changes;
  for (const auto& [id, before] : told_) {
    auto it = now.find(id);
    if (it == now.end()) changes.emplace_back(before, AccessibleNode{});
  }
  for (const auto& [id, after] : now) {
    auto it = told_.find(id);
    if (it == told_.end()) {
      changes.emplace_back(AccessibleNode{}, after);
      continue;
    }
    // A status that said more than one thing in the pass tells each in turn.
    AccessibleNode before = it->second;
    auto texts = said.find(id);
    if (texts != said.end() && texts->second.size() > 1) {
      // The last text is left to the comparison below. If "A" was told and the status then said
      // "B" and "A", the loop adds A to B, and the comparison adds B to A; comparing the snapshots
      // alone would show no change.
      for (size_t i = 0; i + 1 < texts->second.size(); ++i) {
        if (texts->second[i] == before.Text) continue;
        AccessibleNode between = before;
        between.Name = between.Text = texts->second[i];
        changes.emplace_back(before, between);
        before = between;
      }
    }
    if (!(before == after)) changes.emplace_back(before, after);
  }
  auto gainsFocus = [](const std::pair<AccessibleNode, AccessibleNode>& c) {
    return (c.second.States & asFocused) != 0 && (c.first.States & asFocused) == 0;
  };
  // Stable, so that apart from moving the focus gains to the end the order built above is kept,
  // and with it the sequence of a status's texts.
  std::stable_partition(changes.begin(), changes.end(), [&](const auto& c) { return !gainsFocus(c); });
  // The changes hold copies of their nodes, so the snapshot can be replaced before the listener is
  // called.
  told_ = std::move(now);
  for (const auto& [before, after] : changes) listener_->Changed(before, after);
}

// What a screen reader finds in the main window: the card buttons named for their
// takes and standing where their cards are, the two picture buttons, the link, and
// a status line that says the state of the board whenever it changes.
#include <string>

#include "app/MainForm.h"
#include "game/Rules.h"
#include "toolkit/AccessibleTree.h"
#include "ui/UrlLabel.h"

namespace {

std::string CountOfSticks(int n) { return std::to_string(n) + (n == 1 ? " stick" : " sticks"); }

}  // namespace

void TMainForm::DescribeForScreenReaders() {
  // The board's rule is only pictures on screen: the frame tells it, and the keys.
  SetAccessible({AccessibleRole::Frame, "",
                 "Take 1, 2 or 3 sticks in turn; whoever takes the last stick loses. Keys 1, 2 and 3 take sticks; "
                 "Tab moves between buttons.",
                 nullptr});
  // The push buttons lie out of view; the player sees and clicks their cards and
  // picture buttons, so that is where a screen reader places them.
  valett->SetAccessible({AccessibleRole::PushButton, "Take 1 stick", "", Imagekort1});
  valtva->SetAccessible({AccessibleRole::PushButton, "Take 2 sticks", "", Imagekort2});
  valtre->SetAccessible({AccessibleRole::PushButton, "Take 3 sticks", "", Imagekort3});
  // The two picture buttons are pills: the focus mark follows their round ends.
  constexpr auto kPill = TControl::AccessibleInfo::Outline::Pill;
  ButtonNew->SetAccessible({AccessibleRole::PushButton, "", "", Imagenew2, kPill});
  ButtonRestartLevel->SetAccessible({AccessibleRole::PushButton, "", "", imagestart2, kPill});
  status_->Area = PanelSpel;
  AccessibleOrder = {valett, valtva, valtre, ButtonNew, ButtonRestartLevel, status_, UrlLabel1};
}

std::string TMainForm::UntoldReply() const {
  return computersTurn_ ? "The computer takes " + std::to_string(computersTake_) + ". " : "";
}

void TMainForm::SayRoundStart(const std::string& result) {
  statusHead_ = result + (result.empty() ? "" : " ") + "Level " + std::to_string(Level) + ".";
  computersTurn_ = false;
  computersTake_ = 0;
  SayBoard();
}

void TMainForm::SayBoard() {
  int onBoard = 0;
  for (const TStickSlot& slot : StickSlots) onBoard += slot.Shown == 1 ? 1 : 0;
  std::string text =
      statusHead_ + " " + CountOfSticks(onBoard) + " left. " + (computersTurn_ ? "The computer's move." : "Your move.");
  // The remark is the hint line's secret: told only once the player found it.
  if (LabelFusk->Visible() && remark_ != nullptr && !LabelFusk->Caption().empty()) text += std::string(" ") + remark_;
  status_->SetText(text);
}

std::string TMainForm::StatusText() const { return status_->Text(); }

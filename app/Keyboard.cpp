// Playing from the keyboard: the keys 1, 2 and 3, and the focus that comes back to
// the card buttons when the cards do.
#include "app/MainForm.h"

void TMainForm::ShortcutKey(TKey key, TShiftState shift) {
  if ((shift & (ssCtrl | ssAlt)) != 0) return;
  TButton* button = nullptr;
  if (key == TKey::Digit1) button = valett;
  if (key == TKey::Digit2) button = valtva;
  if (key == TKey::Digit3) button = valtre;
  // Only what is offered: nothing in the computer's pause, nor a take of more
  // sticks than are left. The button takes the focus too, so that Space or Enter
  // next takes again from the cards rather than press what had the focus.
  if (button == nullptr || !button->CanFocus()) return;
  button->SetFocus();
  button->Click();
}

// The digits focus the card button they press, so they show the focus mark as Tab does.
bool TMainForm::SteersFocus(TKey key) const {
  return key == TKey::Digit1 || key == TKey::Digit2 || key == TKey::Digit3;
}

void TMainForm::KeepChoiceFocus() {
  TWinControl* focused = ActiveControl();
  if (focused == valett || focused == valtva || focused == valtre) choiceFocus_ = static_cast<TButton*>(focused);
}

void TMainForm::ReturnChoiceFocus() {
  // The card button that had the focus lost it when the cards were hidden; with
  // nothing else focused meanwhile, Tab would start from "New Game".
  if (choiceFocus_ == nullptr || ActiveControl() != nullptr) return;
  TButton* const buttons[] = {valett, valtva, valtre};
  int k = 2;
  while (k > 0 && buttons[k] != choiceFocus_) --k;
  // The offered buttons are always the first one, two or three: the nearest one
  // offered is the same or a lower one.
  for (; k >= 0; --k) {
    if (buttons[k]->CanFocus()) {
      buttons[k]->SetFocus();
      return;
    }
  }
}

// The animated board: the stick row, the computer's pause, the alarm blink, the
// card blink and the pointer highlights, and the level ladder with its title.
//
// Every piece of animation state lives in the controls themselves: a stick's width,
// the visibility of the lit first card (the blink phase), the visibility of the
// alarm picture, the Tops of the ladder panels and the Lefts of the titles.

#include <string>

#include "app/MainForm.h"
#include "game/Rules.h"
#include "ui/Ladder.h"

namespace {

// A stick grows or shrinks by this many pixels a tick.
constexpr int kStickStep = 10;

// One title scroll step: 5 pixels left, and past -100 it starts again just beyond
// the panel's right edge.
void ScrollTitle(TLabel* label) {
  label->SetLeft(label->Left() - 5);
  if (label->Left() < -100) label->SetLeft(200);
}

}  // namespace

// --- the stick row ---

void TMainForm::TimerSynligTimer(TObject* /*Sender*/) {
  for (TStickSlot& slot : StickSlots) {
    TImage* stick = slot.Image;
    const int width = stick->Width();
    // 99 and 2 rather than 100 and 0: with widths in steps of 10 the motion stops
    // exactly at the two resting widths.
    if (slot.Shown == 1 && width < 99) {
      stick->SetWidth(width + kStickStep);
    } else if (slot.Shown != 1 && width > 2) {
      stick->SetWidth(width - kStickStep);
    }
  }
}

// --- the computer's pause and the alarm ---

void TMainForm::TimerrodTimer(TObject* /*Sender*/) {
  if (Imagerod->Visible()) {
    Imagerod->Hide();
  } else {
    Imagerod->Show();
  }
}

void TMainForm::TimerdatorTimer(TObject* /*Sender*/) {
  Timerdator->SetEnabled(false);
  ShowChoices();
  PutOutLitCards();
  // Hides again whatever the sticks left make illegal, and marks the computer's
  // take so that it shrinks away now.
  RefreshBoard();
  ReturnChoiceFocus();
  if (computersTurn_) {
    statusHead_ = "The computer takes " + std::to_string(computersTake_) + ".";
    computersTurn_ = false;
  }
  SayBoard();
  Timerstart->SetEnabled(true);
  Imagecomputer->Hide();
  imagewin->Hide();
  Imagelose->Hide();
}

// --- the card blink and the pointer highlights ---

void TMainForm::LightOnly(TImage* lit) {
  for (TImage* card : {Imagekort11, imagekort22, Imagekort33}) card->SetVisible(card == lit);
}

void TMainForm::TimerstartTimer(TObject* /*Sender*/) {
  // The blink's phase is whether the lit first card shows.
  if (Imagekort11->Visible()) {
    PutOutLitCards();
    Imagegoal->Hide();
    return;
  }
  Imagekort11->Show();
  if (Level == 1 && StickSlots[kGoalStick].Shown == 1) Imagegoal->Show();
  if (Imagekort2->Visible()) imagekort22->Show();
  if (Imagekort3->Visible()) Imagekort33->Show();
}

void TMainForm::TimerslackkortTimer(TObject* /*Sender*/) {
  PutOutLitCards();
  Imagerestart->Hide();
  Imagenew->Hide();
  Timerslackkort->SetEnabled(false);
  Timerrod->SetEnabled(false);
  Imagerod->Hide();
}

void TMainForm::Imagekort1MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Timerstart->SetEnabled(false);
  Timerslackkort->SetEnabled(true);
  LightOnly(Imagekort11);
}

void TMainForm::Imagekort2MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Timerstart->SetEnabled(false);
  Timerslackkort->SetEnabled(true);
  LightOnly(imagekort22);
}

void TMainForm::Imagekort3MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Timerstart->SetEnabled(false);
  Timerslackkort->SetEnabled(true);
  LightOnly(Imagekort33);
}

// The picture buttons leave the blink running; they only put the lit cards out.
void TMainForm::imagestart2MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Timerslackkort->SetEnabled(true);
  PutOutLitCards();
  Imagerestart->Show();
  Imagenew->Hide();
}

void TMainForm::Imagenew2MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Timerslackkort->SetEnabled(true);
  PutOutLitCards();
  Imagerestart->Hide();
  Imagenew->Show();
}

void TMainForm::ImagebaklinjeMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  PutOutLitCards();
  Imagerestart->Hide();
  Imagenew->Hide();
}

void TMainForm::ImagelogoMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  ImagebaklinjeMouseMove(Sender, Shift, X, Y);
}

// --- the level ladder and its title ---

void TMainForm::TimerpanellevTimer(TObject* /*Sender*/) {
  TPanel* const panels[kLadderLevels] = {Panellev1, Panellev2, Panellev3, Panellev4, Panellev5};
  for (int i = 0; i < kLadderLevels; ++i) {
    TPanel* panel = panels[i];
    if (!panel->Visible()) continue;
    const int restingTop = kLadderPanelTop[i];
    // The fifth panel's threshold lies above its slot, so it stops at 10 and is
    // then set down to 8.
    const int threshold = i == kLadderLevels - 1 ? restingTop + 10 : restingTop;
    if (panel->Top() > threshold) {
      panel->SetTop(panel->Top() - 10);
      // A panel in motion keeps the cards blinking.
      Timerstart->SetEnabled(true);
    } else {
      panel->SetTop(restingTop);
    }
  }
}

void TMainForm::TimerlevtextTimer(TObject* /*Sender*/) {
  // Each title is hidden and, if it is the current level's, shown again in the same
  // tick; only the final state is ever painted.
  Labellev1->Hide();
  if (Level == 1) {
    Labellev1->Show();
    ScrollTitle(Labellev1);
  }
  Labellev2->Hide();
  if (Level == 2) {
    Imagepil->Hide();
    Labellev2->Show();
    ScrollTitle(Labellev2);
  }
  Labellev3->Hide();
  if (Level == 3) {
    Labellev3->Show();
    ScrollTitle(Labellev3);
  }
  Labellev4->Hide();
  if (Level == 4) {
    youwin->Hide();
    Labellev4->Show();
    ScrollTitle(Labellev4);
  }
  Labellev5->Hide();
  if (Level == 5) {
    Labellev5->SetCaption("Level 5");
    Labellev5->Show();
    ScrollTitle(Labellev5);
  }
  if (Level > 5) {
    Labellev5->SetCaption("Level " + std::to_string(Level));
    Labellev5->Show();
    ScrollTitle(Labellev5);
  }
}

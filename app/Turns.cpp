// The rule methods of the main window: each asks the game model (game/) what a
// step of the rules leaves and shows it on the controls, in the order the rules give.

#include <string>

#include "app/MainForm.h"
#include "game/Computer.h"
#include "game/Rules.h"
#include "toolkit/Application.h"

TStickSlot StickSlots[kStickCount];

namespace {

// The controls that hold a level's pictures, and the ladder panel shown on reaching it.
struct LevelPictures {
  TImage* TMainForm::*Ordinary;
  TImage* TMainForm::*Goal;
  TImage* TMainForm::*Predator;
  TImage* TMainForm::*Alarm;
  TPanel* TMainForm::*Panel;
};

constexpr LevelPictures kLevelPictures[kPictureLevels] = {
    {&TMainForm::level1a, &TMainForm::level1b, &TMainForm::level1c, &TMainForm::level1d, &TMainForm::Panellev1},
    {&TMainForm::level2a, &TMainForm::level2b, &TMainForm::level2c, &TMainForm::level2d, &TMainForm::Panellev2},
    {&TMainForm::level3a, &TMainForm::level3b, &TMainForm::level3c, &TMainForm::level3d, &TMainForm::Panellev3},
    {&TMainForm::level4a, &TMainForm::level4b, &TMainForm::level4c, &TMainForm::level4d, &TMainForm::Panellev4},
    {&TMainForm::level5a, &TMainForm::level5b, &TMainForm::level5c, &TMainForm::level5d, &TMainForm::Panellev5},
};

// The computer's random takes come from the application's generator.
class ApplicationRandom : public RandomDraw {
 public:
  int32_t Below(int32_t n) override { return Random(n); }
};

}  // namespace

void TMainForm::ShowChoices() {
  valett->Show();
  valtva->Show();
  valtre->Show();
  Imagekort1->Show();
  Imagekort2->Show();
  Imagekort3->Show();
}

void TMainForm::HideChoices() {
  valett->Hide();
  valtva->Hide();
  valtre->Hide();
  Imagekort1->Hide();
  Imagekort2->Hide();
  Imagekort3->Hide();
  PutOutLitCards();
}

void TMainForm::FormCreate(TObject*) {
  Randomize();
  NewGame();
}

void TMainForm::TakePlayerChoice() { TakeChosenSticks(); }

void TMainForm::RefreshBoard() {
  for (int i = 0; i < kStickCount; ++i) StickSlots[i].Shown = StickOnBoard(i) ? 1 : 0;
  // Only ever hides: whoever brings the choices back shows them all first.
  if (!TakeFits(3)) {
    valtre->Hide();
    Imagekort3->Hide();
    Imagekort33->Hide();
  }
  if (!TakeFits(2)) {
    valtva->Hide();
    valtre->Hide();
    Imagekort2->Hide();
    Imagekort3->Hide();
    imagekort22->Hide();
    Imagekort33->Hide();
  }
  if (!TakeFits(1)) HideChoices();
}

void TMainForm::PlayTurn() {
  KeepChoiceFocus();
  LabelFusk->SetCaption("");
  remark_ = nullptr;
  const int32_t taken = PlayerChoice;
  // A take in the computer's pause comes before its answer was told.
  const std::string untold = UntoldReply();
  TakePlayerChoice();

  std::string result = untold + "You lose.";
  if (LastStickGone()) {
    // The player took the last stick, or the level was restarted: a lost round.
    RefreshBoard();
    Timerstart->SetEnabled(true);
    imagewin->Hide();  // a round won just before is over: only the newest result shows
    Imagelose->Show();
    Timerdator->SetEnabled(true);
  } else if (ComputerToMove == 1) {
    RefreshBoard();  // the player's sticks shrink away
    HideChoices();
    // Its tick ends the computer's pause and shows the computer's sticks go.
    Timerdator->SetEnabled(true);
    ComputerMove();
    if (ComputerToMove == 1) {
      // The round goes on after the pause.
      statusHead_ = untold + "You take " + std::to_string(taken) + ".";
      computersTurn_ = true;
      SayBoard();
      return;
    }

    // The computer had to take the last stick: a won round raises the level.
    result = untold +
             (computersTake_ == 1 ? std::string("The computer takes the last stick.")
                                  : "The computer takes the last " + std::to_string(computersTake_) + " sticks.") +
             " You win.";
    RefreshBoard();
    Imagelose->Hide();
    imagewin->Show();
    RaiseLevel();
    Timerstart->SetEnabled(true);
    if (LevelHasOwnPictures(Level)) {
      const LevelPictures& level = kLevelPictures[Level - 1];
      Image1->SetPicture((this->*level.Ordinary)->Picture());
      Image27->SetPicture((this->*level.Goal)->Picture());
      Image28->SetPicture((this->*level.Predator)->Picture());
      Imagerod->SetPicture((this->*level.Alarm)->Picture());
      (this->*level.Panel)->Show();
    }
    // Also returns every ordinary stick to full width, at any level.
    const TPicture ordinary = Image1->Picture();
    for (int i = 0; i < kGoalStick; ++i) StickSlots[i].Image->SetPicture(ordinary);
  } else {
    return;  // nothing was taken: no choice of 1 to 3 was made
  }

  // Round end: the next round of the current level, the player to move.
  Timerrod->SetEnabled(false);
  Imagerod->Hide();
  ShowChoices();
  StartRound();
  RefreshBoard();
  ReturnChoiceFocus();
  SayRoundStart(result);
}

void TMainForm::ComputerMove() {
  Imagecomputer->Show();
  LabelFusk->SetCaption("");
  Timerrod->SetEnabled(true);

  ApplicationRandom random;
  const ComputerAnswer answer = AnswerPlayer(random);
  if (answer.Take == 0) return;  // never called without the last stick
  computersTake_ = answer.Take;
  remark_ = answer.Remark;
  if (answer.Remark != nullptr) LabelFusk->SetCaption(answer.Remark);
  if (answer.AlarmEffect == Alarm::StopAndHide) Imagerod->Hide();
  if (answer.AlarmEffect != Alarm::Blinks) Timerrod->SetEnabled(false);
  LabelFusk->SetCaption(HintLine(answer));
}

void TMainForm::NewGame() {
  imagewin->Hide();
  Imagelose->Hide();
  youwin->Show();
  Imagepil->Show();
  Imagecomputer->Hide();
  Imagegoal->Show();

  Timerstart->SetEnabled(true);

  // The push buttons keep working from the keyboard, out of view above the card strip.
  valett->SetTop(-200);
  valtva->SetTop(-200);
  valtre->SetTop(-200);
  ButtonNew->SetTop(-200);
  ButtonRestartLevel->SetTop(-200);

  Timerrod->SetEnabled(false);
  Imagerod->Hide();

  // Every ladder panel waits below the ladder; the first one slides in.
  for (TPanel* panel : {Panellev1, Panellev2, Panellev3, Panellev4, Panellev5}) panel->SetTop(600);
  Panellev1->Show();
  Panellev2->Hide();
  Panellev3->Hide();
  Panellev4->Hide();
  Panellev5->Hide();

  imgbak2->SetPicture(imgbak1->Picture());
  imgbak3->SetPicture(imgbak1->Picture());
  imgbak4->SetPicture(imgbak1->Picture());

  Imagekort1->Show();
  Imagekort2->Show();
  Imagekort3->Show();
  PutOutLitCards();
  valett->Show();
  valtva->Show();
  valtre->Show();

  TImage* const images[kStickCount] = {Image1,  Image2,  Image3,  Image4,  Image5,  Image6,  Image7,
                                       Image8,  Image9,  Image10, Image11, Image12, Image13, Image14,
                                       Image15, Image16, Image17, Image18, Image19, Image20, Image21,
                                       Image22, Image23, Image24, Image25, Image26, Image27, Image28};
  for (int i = 0; i < kStickCount; ++i) StickSlots[i].Image = images[i];

  Image1->SetPicture(level1a->Picture());
  Image27->SetPicture(level1b->Picture());
  Image28->SetPicture(level1c->Picture());
  Imagerod->SetPicture(level1d->Picture());

  const TPicture ordinary = Image1->Picture();
  for (int i = 0; i < kStickCount; ++i) {
    StickSlots[i].Shown = 0;
    if (i < kGoalStick) StickSlots[i].Image->SetPicture(ordinary);
  }
  StartNewGame();

  RefreshBoard();
  ReturnChoiceFocus();
  SayRoundStart("");
}

void TMainForm::ButtonNewClick(TObject*) { NewGame(); }

void TMainForm::valettClick(TObject*) {
  PlayerChoice = 1;
  PlayTurn();
}

void TMainForm::valtvaClick(TObject*) {
  PlayerChoice = 2;
  PlayTurn();
}

void TMainForm::valtreClick(TObject*) {
  PlayerChoice = 3;
  PlayTurn();
}

// Restarting counts as a lost round.
void TMainForm::ButtonRestartLevelClick(TObject*) {
  GiveUpRound();
  Imagegoal->Hide();
  PlayTurn();
}

void TMainForm::Image32DblClick(TObject*) {
  LabelFusk->Show();
  SayBoard();
}

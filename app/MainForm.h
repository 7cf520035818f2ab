// The main window: every control of the stored layout as a field, every game
// operation and event handler as a method.
#pragma once

#include <cstdint>
#include <string>

#include "game/State.h"
#include "toolkit/Forms.h"
#include "toolkit/Widgets.h"

class TAccessibleStatus;
class TUrlLabel;

// One stick on the board: the picture control that draws it, and whether it is
// on the board (1) or taken (0). The row animation reads this table.
struct TStickSlot {
  TImage* Image;
  int32_t Shown;
};
extern TStickSlot StickSlots[kStickCount];

// Every control of the stored layout, in layout order within its container. Each
// becomes the main window's field of that name, bound to the control when the
// layout is read: a control the layout names is added here and nowhere else.
#define QUILLOCK_MAINFORM_CONTROLS(CONTROL)     \
  /* children of the window, in layout order */ \
  CONTROL(TImage, Imagelogo)                    \
  CONTROL(TImage, Imagenew2)                    \
  CONTROL(TImage, imagestart2)                  \
  CONTROL(TImage, Image34)                      \
  CONTROL(TImage, Imagerestart)                 \
  CONTROL(TImage, Imagenew)                     \
  CONTROL(TUrlLabel, UrlLabel1)                 \
  CONTROL(TPanel, PanelSpel)                    \
  CONTROL(TPanel, Panellevel)                   \
  CONTROL(TTimer, Timerrod)                     \
  CONTROL(TTimer, TimerSynlig)                  \
  CONTROL(TTimer, Timerdator)                   \
  CONTROL(TTimer, Timerpanellev)                \
  CONTROL(TTimer, Timerlevtext)                 \
  CONTROL(TTimer, Timerslackkort)               \
  CONTROL(TTimer, Timerstart)                   \
  /* the board */                               \
  CONTROL(TImage, Imagebaklinje)                \
  CONTROL(TImage, imgbak4)                      \
  CONTROL(TImage, imgbak3)                      \
  CONTROL(TImage, imgbak2)                      \
  CONTROL(TImage, imgbak1)                      \
  CONTROL(TImage, Image1)                       \
  CONTROL(TImage, Image2)                       \
  CONTROL(TImage, Image3)                       \
  CONTROL(TImage, Image4)                       \
  CONTROL(TImage, Image5)                       \
  CONTROL(TImage, Image6)                       \
  CONTROL(TImage, Image7)                       \
  CONTROL(TImage, Image8)                       \
  CONTROL(TImage, Image9)                       \
  CONTROL(TImage, Image10)                      \
  CONTROL(TImage, Image11)                      \
  CONTROL(TImage, Image12)                      \
  CONTROL(TImage, Image13)                      \
  CONTROL(TImage, Image14)                      \
  CONTROL(TImage, Image15)                      \
  CONTROL(TImage, Image16)                      \
  CONTROL(TImage, Image17)                      \
  CONTROL(TImage, Image18)                      \
  CONTROL(TImage, Image19)                      \
  CONTROL(TImage, Image20)                      \
  CONTROL(TImage, Image21)                      \
  CONTROL(TImage, Image22)                      \
  CONTROL(TImage, Image23)                      \
  CONTROL(TImage, Image24)                      \
  CONTROL(TImage, Image25)                      \
  CONTROL(TImage, Image26)                      \
  CONTROL(TImage, Image27)                      \
  CONTROL(TImage, Image28)                      \
  CONTROL(TLabel, LabelFusk)                    \
  CONTROL(TImage, level1c)                      \
  CONTROL(TImage, level2c)                      \
  CONTROL(TImage, level3c)                      \
  CONTROL(TImage, level3d)                      \
  CONTROL(TImage, level4d)                      \
  CONTROL(TImage, level1d)                      \
  CONTROL(TImage, level2d)                      \
  CONTROL(TImage, Imagerod)                     \
  CONTROL(TImage, level5c)                      \
  CONTROL(TImage, level5d)                      \
  CONTROL(TImage, level4c)                      \
  CONTROL(TImage, Imagegoal)                    \
  CONTROL(TImage, youwin)                       \
  CONTROL(TImage, Imagepil)                     \
  CONTROL(TPanel, Panelknappar)                 \
  /* the card strip */                          \
  CONTROL(TImage, Image30)                      \
  CONTROL(TImage, Image31)                      \
  CONTROL(TImage, Image29)                      \
  CONTROL(TImage, Imagekort1)                   \
  CONTROL(TImage, Imagekort2)                   \
  CONTROL(TImage, Imagekort3)                   \
  CONTROL(TImage, Imagekort11)                  \
  CONTROL(TImage, Imagekort33)                  \
  CONTROL(TImage, imagekort22)                  \
  CONTROL(TImage, Imagecomputer)                \
  CONTROL(TImage, imagewin)                     \
  CONTROL(TImage, Imagelose)                    \
  CONTROL(TButton, ButtonNew)                   \
  CONTROL(TButton, valett)                      \
  CONTROL(TButton, valtva)                      \
  CONTROL(TButton, valtre)                      \
  CONTROL(TButton, ButtonRestartLevel)          \
  /* the level ladder */                        \
  CONTROL(TImage, Imagebaklev)                  \
  CONTROL(TPanel, Panellev1)                    \
  CONTROL(TPanel, Panellev2)                    \
  CONTROL(TPanel, Panellev3)                    \
  CONTROL(TPanel, Panellev4)                    \
  CONTROL(TPanel, Panellev5)                    \
  CONTROL(TImage, level1a)                      \
  CONTROL(TImage, level1bb)                     \
  CONTROL(TLabel, Labellev1)                    \
  CONTROL(TImage, Image32)                      \
  CONTROL(TImage, level1b)                      \
  CONTROL(TImage, level2a)                      \
  CONTROL(TImage, level2bb)                     \
  CONTROL(TLabel, Labellev2)                    \
  CONTROL(TImage, level2b)                      \
  CONTROL(TImage, level3a)                      \
  CONTROL(TImage, level3bb)                     \
  CONTROL(TLabel, Labellev3)                    \
  CONTROL(TImage, level3b)                      \
  CONTROL(TImage, level4a)                      \
  CONTROL(TImage, level4bb)                     \
  CONTROL(TLabel, Labellev4)                    \
  CONTROL(TImage, level4b)                      \
  CONTROL(TImage, level5a)                      \
  CONTROL(TImage, level5bb)                     \
  CONTROL(TLabel, Labellev5)                    \
  CONTROL(TImage, level5b)

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* Owner);

  // --- every control of the layout, by name ---
#define QUILLOCK_FIELD(Type, Name) Type* Name = nullptr;
  QUILLOCK_MAINFORM_CONTROLS(QUILLOCK_FIELD)
#undef QUILLOCK_FIELD

  // --- the game: the rules of game/ shown on the controls (app/Turns.cpp) ---
  void NewGame();
  void PlayTurn();
  void TakePlayerChoice();
  void RefreshBoard();
  void ComputerMove();

  // --- start-up and clicks (app/Turns.cpp) ---
  void FormCreate(TObject* Sender);
  void ButtonNewClick(TObject* Sender);
  void valettClick(TObject* Sender);
  void valtvaClick(TObject* Sender);
  void valtreClick(TObject* Sender);
  void ButtonRestartLevelClick(TObject* Sender);
  void Image32DblClick(TObject* Sender);

  // --- the animated board (app/Board.cpp) ---
  void TimerSynligTimer(TObject* Sender);
  void TimerrodTimer(TObject* Sender);
  void TimerdatorTimer(TObject* Sender);
  void TimerstartTimer(TObject* Sender);
  void TimerslackkortTimer(TObject* Sender);
  void TimerpanellevTimer(TObject* Sender);
  void TimerlevtextTimer(TObject* Sender);
  void Imagekort1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Imagekort2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Imagekort3MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void imagestart2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Imagenew2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ImagebaklinjeMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ImagelogoMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  // --- the keyboard (app/Keyboard.cpp) ---
  // The keys 1, 2 and 3 press "1", "2" and "3" while they are offered.
  void ShortcutKey(TKey key, TShiftState shift) override;
  bool SteersFocus(TKey key) const override;

  // What the status line for screen readers says now.
  std::string StatusText() const;

 private:
  // --- what a screen reader finds (app/ScreenReader.cpp) ---
  // Names the push buttons for screen readers, places them where their pictures
  // are, and orders the window's accessible objects.
  void DescribeForScreenReaders();
  // A round starts: the result that ended the last one ("You win.", "You lose." or
  // nothing), the level and the sticks.
  void SayRoundStart(const std::string& result);
  // The computer's answer still in its pause, which a take made meanwhile (on the
  // lit first card) must not leave unsaid: "The computer takes 2. ", or empty.
  std::string UntoldReply() const;
  // The board as it is now, after the head sentence of the last change.
  void SayBoard();
  TAccessibleStatus* status_ = nullptr;
  std::string statusHead_;
  bool computersTurn_ = false;
  // The computer's take, told when its pause ends.
  int32_t computersTake_ = 0;
  // The computer's remark on the hint line, or nullptr.
  const char* remark_ = nullptr;

  // Notes the card button that has the focus before a take hides it.
  void KeepChoiceFocus();
  // When the cards are back and nothing has the focus, gives it back to that card
  // button, or to the nearest one offered.
  void ReturnChoiceFocus();
  TButton* choiceFocus_ = nullptr;

  // Brings back the three push buttons and the three cards; RefreshBoard then
  // hides those that the sticks left make illegal.
  void ShowChoices();
  // Hides the push buttons, the cards and the lit cards.
  void HideChoices();
  // Shows the one lit card (Imagekort11, imagekort22 or Imagekort33) and puts the
  // other two out; PutOutLitCards puts all three out.
  void LightOnly(TImage* lit);
  void PutOutLitCards() { LightOnly(nullptr); }
};

extern TMainForm* MainForm;

// The main window: every control of the stored layout as a field, every game
// operation and event handler as a method.
#pragma once

#include <cstdint>

#include "game/State.h"
#include "toolkit/Forms.h"
#include "toolkit/Widgets.h"

class TUrlLabel;

// One stick on the board: the picture control that draws it, and whether it is
// on the board (1) or taken (0). The row animation reads this table.
struct TStickSlot {
  TImage* Image;
  int32_t Shown;
};
extern TStickSlot StickSlots[kStickCount];

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* Owner);

  // --- children of the window, in layout order ---
  TImage* Imagelogo = nullptr;
  TImage* Imagenew2 = nullptr;
  TImage* imagestart2 = nullptr;
  TImage* Image34 = nullptr;
  TImage* Imagerestart = nullptr;
  TImage* Imagenew = nullptr;
  TUrlLabel* UrlLabel1 = nullptr;
  TPanel* PanelSpel = nullptr;
  TPanel* Panellevel = nullptr;
  TTimer* Timerrod = nullptr;
  TTimer* TimerSynlig = nullptr;
  TTimer* Timerdator = nullptr;
  TTimer* Timerpanellev = nullptr;
  TTimer* Timerlevtext = nullptr;
  TTimer* Timerslackkort = nullptr;
  TTimer* Timerstart = nullptr;

  // --- the board ---
  TImage* Imagebaklinje = nullptr;
  TImage* imgbak4 = nullptr;
  TImage* imgbak3 = nullptr;
  TImage* imgbak2 = nullptr;
  TImage* imgbak1 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  TImage* Image5 = nullptr;
  TImage* Image6 = nullptr;
  TImage* Image7 = nullptr;
  TImage* Image8 = nullptr;
  TImage* Image9 = nullptr;
  TImage* Image10 = nullptr;
  TImage* Image11 = nullptr;
  TImage* Image12 = nullptr;
  TImage* Image13 = nullptr;
  TImage* Image14 = nullptr;
  TImage* Image15 = nullptr;
  TImage* Image16 = nullptr;
  TImage* Image17 = nullptr;
  TImage* Image18 = nullptr;
  TImage* Image19 = nullptr;
  TImage* Image20 = nullptr;
  TImage* Image21 = nullptr;
  TImage* Image22 = nullptr;
  TImage* Image23 = nullptr;
  TImage* Image24 = nullptr;
  TImage* Image25 = nullptr;
  TImage* Image26 = nullptr;
  TImage* Image27 = nullptr;
  TImage* Image28 = nullptr;
  TLabel* LabelFusk = nullptr;
  TImage* level1c = nullptr;
  TImage* level2c = nullptr;
  TImage* level3c = nullptr;
  TImage* level3d = nullptr;
  TImage* level4d = nullptr;
  TImage* level1d = nullptr;
  TImage* level2d = nullptr;
  TImage* Imagerod = nullptr;
  TImage* level5c = nullptr;
  TImage* level5d = nullptr;
  TImage* level4c = nullptr;
  TImage* Imagegoal = nullptr;
  TImage* youwin = nullptr;
  TImage* Imagepil = nullptr;
  TPanel* Panelknappar = nullptr;

  // --- the card strip ---
  TImage* Image30 = nullptr;
  TImage* Image31 = nullptr;
  TImage* Image29 = nullptr;
  TImage* Imagekort1 = nullptr;
  TImage* Imagekort2 = nullptr;
  TImage* Imagekort3 = nullptr;
  TImage* Imagekort11 = nullptr;
  TImage* Imagekort33 = nullptr;
  TImage* imagekort22 = nullptr;
  TImage* Imagecomputer = nullptr;
  TImage* imagewin = nullptr;
  TImage* Imagelose = nullptr;
  TButton* ButtonNew = nullptr;
  TButton* valett = nullptr;
  TButton* valtva = nullptr;
  TButton* valtre = nullptr;
  TButton* ButtonRestartLevel = nullptr;

  // --- the level ladder ---
  TImage* Imagebaklev = nullptr;
  TPanel* Panellev1 = nullptr;
  TPanel* Panellev2 = nullptr;
  TPanel* Panellev3 = nullptr;
  TPanel* Panellev4 = nullptr;
  TPanel* Panellev5 = nullptr;
  TImage* level1a = nullptr;
  TImage* level1bb = nullptr;
  TLabel* Labellev1 = nullptr;
  TImage* Image32 = nullptr;
  TImage* level1b = nullptr;
  TImage* level2a = nullptr;
  TImage* level2bb = nullptr;
  TLabel* Labellev2 = nullptr;
  TImage* level2b = nullptr;
  TImage* level3a = nullptr;
  TImage* level3bb = nullptr;
  TLabel* Labellev3 = nullptr;
  TImage* level3b = nullptr;
  TImage* level4a = nullptr;
  TImage* level4bb = nullptr;
  TLabel* Labellev4 = nullptr;
  TImage* level4b = nullptr;
  TImage* level5a = nullptr;
  TImage* level5bb = nullptr;
  TLabel* Labellev5 = nullptr;
  TImage* level5b = nullptr;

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

 private:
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
};

extern TMainForm* MainForm;

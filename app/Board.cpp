// (to be written) Empty handlers of the animated board, so that the program links.
#include "app/MainForm.h"

void TMainForm::TimerSynligTimer(TObject*) {}
void TMainForm::TimerrodTimer(TObject*) {}
void TMainForm::TimerdatorTimer(TObject*) {}
void TMainForm::TimerstartTimer(TObject*) {}
void TMainForm::TimerslackkortTimer(TObject*) {}
void TMainForm::TimerpanellevTimer(TObject*) {}
void TMainForm::TimerlevtextTimer(TObject*) {}
void TMainForm::Imagekort1MouseMove(TObject*, TShiftState, int, int) {}
void TMainForm::Imagekort2MouseMove(TObject*, TShiftState, int, int) {}
void TMainForm::Imagekort3MouseMove(TObject*, TShiftState, int, int) {}
void TMainForm::imagestart2MouseMove(TObject*, TShiftState, int, int) {}
void TMainForm::Imagenew2MouseMove(TObject*, TShiftState, int, int) {}
void TMainForm::ImagebaklinjeMouseMove(TObject*, TShiftState, int, int) {}
void TMainForm::ImagelogoMouseMove(TObject*, TShiftState, int, int) {}

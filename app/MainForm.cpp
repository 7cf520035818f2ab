// Builds the main window from its stored layout.
#include "app/MainForm.h"

#include "toolkit/AccessibleTree.h"
#include "ui/UrlLabel.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TComponent* Owner) : TForm(Owner) {
  // Fields and handlers are bound by name, so they must be known before the layout is read.
#define QUILLOCK_BIND(Type, Name) Field(#Name, Name);
  QUILLOCK_MAINFORM_CONTROLS(QUILLOCK_BIND)
#undef QUILLOCK_BIND

  Handler("ButtonNewClick", &TMainForm::ButtonNewClick);
  Handler("ButtonRestartLevelClick", &TMainForm::ButtonRestartLevelClick);
  Handler("FormCreate", &TMainForm::FormCreate);
  Handler("Image32DblClick", &TMainForm::Image32DblClick);
  Handler("ImagebaklinjeMouseMove", &TMainForm::ImagebaklinjeMouseMove);
  Handler("Imagekort1MouseMove", &TMainForm::Imagekort1MouseMove);
  Handler("Imagekort2MouseMove", &TMainForm::Imagekort2MouseMove);
  Handler("Imagekort3MouseMove", &TMainForm::Imagekort3MouseMove);
  Handler("ImagelogoMouseMove", &TMainForm::ImagelogoMouseMove);
  Handler("Imagenew2MouseMove", &TMainForm::Imagenew2MouseMove);
  Handler("TimerSynligTimer", &TMainForm::TimerSynligTimer);
  Handler("TimerdatorTimer", &TMainForm::TimerdatorTimer);
  Handler("TimerlevtextTimer", &TMainForm::TimerlevtextTimer);
  Handler("TimerpanellevTimer", &TMainForm::TimerpanellevTimer);
  Handler("TimerrodTimer", &TMainForm::TimerrodTimer);
  Handler("TimerslackkortTimer", &TMainForm::TimerslackkortTimer);
  Handler("TimerstartTimer", &TMainForm::TimerstartTimer);
  Handler("imagestart2MouseMove", &TMainForm::imagestart2MouseMove);
  Handler("valettClick", &TMainForm::valettClick);
  Handler("valtreClick", &TMainForm::valtreClick);
  Handler("valtvaClick", &TMainForm::valtvaClick);

  RegisterUrlLabel();
  status_ = new TAccessibleStatus(this);
  // Reading the layout ends with OnCreate, which starts the first game.
  LoadLayoutResource("MainForm");
  DescribeForScreenReaders();
}

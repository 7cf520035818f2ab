// Prints the points that the real-window tests aim at, worked out from the main
// window's controls in its real layout, as shell assignments in client
// coordinates:  eval "$(layout_points)"
#include <cstdio>

#include "tests/support/MainWindow.h"
#include "ui/UrlLabel.h"

namespace {

void Put(const char* name, TPoint p) { std::printf("%s_x=%d\n%s_y=%d\n", name, p.X, name, p.Y); }

}  // namespace

int main() {
  HeadlessRun<> run;
  run.app.CreateForm(MainForm);
  // The cards 1 to 3, and a point of the link label's text near its start.
  std::printf("card_x=(0 %d %d %d)\ncard_y=%d\n", spot::Card(1).X, spot::Card(2).X, spot::Card(3).X, spot::Card(1).Y);
  Put("link", PointIn(*MainForm->UrlLabel1, 7, 9));
  // The logo's top-left corner.
  Put("logo", PointIn(*MainForm->Imagelogo, 0, 0));
  // The top-left corners of the sticks: the columns, and the tops of the four rows.
  std::printf("stick_left=(");
  for (int c = 0; c < 7; ++c) std::printf(c == 0 ? "%d" : " %d", spot::Stick(c, 0, 0).X);
  std::printf(")\nrow_top=(");
  for (int r = 0; r < 4; ++r) std::printf(r == 0 ? "%d" : " %d", spot::Stick(7 * r, 0, 0).Y);
  std::printf(")\n");
  return 0;
}

// A small form built from a layout text, with handlers that log what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "toolkit/Layout.h"
#include "toolkit/Resource.h"
#include "toolkit/Widgets.h"

// Pictures for fixture layouts: solid colours, and one with a transparent key.
inline Resource FixturePictures() {
  Resource r;
  r.AddBitmap("red20", TBitmap(20, 20, MakePixel(255, 0, 0)));
  r.AddBitmap("blue10x5", TBitmap(10, 5, MakePixel(0, 0, 255)));
  // A 4 x 4 picture: bottom-left pixel (the key) white, one black pixel at (1, 1).
  TBitmap keyed(4, 4, MakePixel(255, 255, 255));
  keyed.Set(1, 1, MakePixel(0, 0, 0));
  r.AddBitmap("keyed4", keyed);
  // 2 x 2 quadrants, to see stretching.
  TBitmap quad(2, 2);
  quad.Set(0, 0, MakePixel(255, 0, 0));
  quad.Set(1, 0, MakePixel(0, 255, 0));
  quad.Set(0, 1, MakePixel(0, 0, 255));
  quad.Set(1, 1, MakePixel(255, 255, 0));
  r.AddBitmap("quad2", quad);
  // A 4 x 4 picture with a colour of its own in each corner: red, green, blue and,
  // bottom left, white; white again on the diagonal, black elsewhere.
  TBitmap corners(4, 4, MakePixel(0, 0, 0));
  corners.Set(0, 0, MakePixel(255, 0, 0));
  corners.Set(3, 0, MakePixel(0, 255, 0));
  corners.Set(3, 3, MakePixel(0, 0, 255));
  corners.Set(0, 3, MakePixel(255, 255, 255));
  corners.Set(1, 1, MakePixel(255, 255, 255));
  corners.Set(2, 2, MakePixel(255, 255, 255));
  r.AddBitmap("corners4", corners);
  return r;
}

class LogForm : public TForm {
 public:
  explicit LogForm(TComponent* owner) : TForm(owner) {
    Handler("Click", &LogForm::LogClick);
    Handler("DblClick", &LogForm::LogDblClick);
    Handler("Move", &LogForm::Move);
    Handler("Down", &LogForm::Down);
    Handler("Up", &LogForm::Up);
    Handler("Tick", &LogForm::Tick);
  }
  std::vector<std::string> Log;
  void Clear() { Log.clear(); }

  // Not Click and DblClick: those would hide the form's own Click() and DblClick().
  void LogClick(TObject* s) { Log.push_back("click " + Name(s)); }
  void LogDblClick(TObject* s) { Log.push_back("dblclick " + Name(s)); }
  void Move(TObject* s, TShiftState, int x, int y) {
    Log.push_back("move " + Name(s) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void Down(TObject* s, TMouseButton, TShiftState sh, int, int) {
    Log.push_back(std::string((sh & ssDouble) ? "down2 " : "down ") + Name(s));
  }
  void Up(TObject* s, TMouseButton, TShiftState, int, int) { Log.push_back("up " + Name(s)); }
  void Tick(TObject* s) { Log.push_back("tick " + Name(s) + " @" + std::to_string(Application->Now())); }
  void ShortcutKey(TKey key, TShiftState) override { Log.push_back("key " + std::to_string(static_cast<int>(key))); }
  // The one key of the window's own that steers the focus; none unless a test sets it.
  TKey Steering = TKey::Other;
  bool SteersFocus(TKey key) const override { return Steering != TKey::Other && key == Steering; }

  static std::string Name(TObject* s) { return dynamic_cast<TComponent*>(s)->Name; }
  template <class T>
  T* Get(const std::string& name) {
    return dynamic_cast<T*>(FindComponent(name));
  }
};

// An application on the headless backend with one LogForm read from a layout.
struct Harness : HeadlessRun<> {
  Resource pictures = FixturePictures();
  LogForm* form = nullptr;

  explicit Harness(const std::string& layout) {
    app.CreateForm(form);
    form->LoadLayout(layout, pictures);
    drive.Start();
  }
};

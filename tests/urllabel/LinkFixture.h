// A headless platform that notes the link label's text colour at the moment an
// address is opened, so a test can see which colour the player saw during the open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Headless.h"
#include "ui/UrlLabel.h"

class RecordingPlatform : public HeadlessPlatform {
 public:
  const TUrlLabel* Watched = nullptr;
  std::vector<TColor> ColoursAtOpen;

  void OpenAddress(const std::string& text) override {
    ColoursAtOpen.push_back(Watched != nullptr ? Watched->EffectiveFont().Color : -1);
    HeadlessPlatform::OpenAddress(text);
  }
};

inline TColor TextColour(const TUrlLabel& label) { return label.EffectiveFont().Color; }

// A point inside the label, in window coordinates.
inline TPoint Inside(const TUrlLabel& label) {
  TRect r = label.WindowRect();
  return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// The middle of item i of the window's open popup menu.
inline TPoint MenuItem(const TForm& form, size_t i) {
  TRect r = form.PopupItemRect(i);
  return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// A headless platform that notes the link label's text colour at the moment an
// address is opened, so a test can see which colour the player saw during the open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Harness.h"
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

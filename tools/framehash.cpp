// Plays a fixed script headless through the real main window and prints a hash
// of the frames of each part of it: the first frame, a few thousand frames of
// idle play, takes of one, two and three sticks, and won rounds up to the last
// level. Two builds that print the same lines paint the same pictures, so a
// change meant to leave the pictures alone can be checked with it.
//
//   frame_hash [scale]     (1 unless given)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "app/MainForm.h"
#include "game/State.h"
#include "tests/support/MainWindowSpots.h"
#include "toolkit/Application.h"
#include "toolkit/headless/Headless.h"

namespace {

// FNV-1a over a frame's size and pixels, folded into the hash so far.
uint64_t Fold(uint64_t h, const Surface& frame) {
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 0x100000001B3ULL;
    }
  };
  mix(static_cast<uint32_t>(frame.Width));
  mix(static_cast<uint32_t>(frame.Height));
  for (Pixel p : frame.Pixels) mix(p);
  return h;
}

constexpr uint64_t kStart = 0xCBF29CE484222325ULL;
// One frame of a 60 Hz display.
constexpr int64_t kFrameMs = 16;

struct Run {
  explicit Run(int scale) : play(scale) {}
  HeadlessRun<> play;

  // Lets `frames` frames pass, folding each settled frame into the hash.
  uint64_t Frames(int frames, uint64_t h) {
    for (int i = 0; i < frames; ++i) {
      play.drive.Advance(kFrameMs);
      h = Fold(h, play.drive.Frame());
    }
    return h;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::atoi(argv[1]) : 1;
  if (scale < 1 || scale > 2) {
    std::fprintf(stderr, "usage: frame_hash [1|2]\n");
    return 2;
  }
  try {
    Run run(scale);
    ResetGameState();
    run.play.app.CreateForm(MainForm);
    run.play.drive.Start();
    std::printf("scale %d first frame   %016llx\n", scale,
                static_cast<unsigned long long>(Fold(kStart, run.play.platform.ShownFirst())));
    std::printf("scale %d idle 3000     %016llx\n", scale, static_cast<unsigned long long>(run.Frames(3000, kStart)));
    // Takes of one, two and three, the computer's answers scripted, each with
    // the pointer resting on the card and then off it.
    uint64_t h = kStart;
    run.play.platform.ScriptRandom({0, 1, 2});
    for (int k = 1; k <= 3; ++k) {
      run.play.MoveTo(spot::Card(k));
      h = run.Frames(10, h);
      run.play.Click(spot::Card(k));
      h = run.Frames(150, h);
      run.play.MoveTo(spot::BareWindow());
      h = run.Frames(10, h);
    }
    std::printf("scale %d takes         %016llx\n", scale, static_cast<unsigned long long>(h));
    // Restart, then win every level to the last, always leaving 4k+1.
    run.play.Click(spot::RestartButton());
    h = run.Frames(60, kStart);
    for (int level = 1; level < 5; ++level) {
      run.play.platform.ScriptRandom({level % 3, (level + 1) % 3, 0, 2});
      for (int pick = 0; pick <= kStickCount && Level == level; ++pick) {
        const int take = WinningTake();
        if (take < 1) {
          std::fprintf(stderr, "frame_hash: no winning take at level %d\n", level);
          return 1;
        }
        run.play.Click(spot::Card(take));
        h = run.Frames(140, h);
      }
      if (Level != level + 1) {
        std::fprintf(stderr, "frame_hash: level %d not won\n", level);
        return 1;
      }
      run.play.MoveTo(spot::BareWindow());
      h = run.Frames(220, h);
      std::printf("scale %d won level %d   %016llx\n", scale, level, static_cast<unsigned long long>(h));
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "frame_hash: %s\n", ex.what());
    return 1;
  }
  return 0;
}

// Plays the game headless and saves the settled first frame of levels 1 to 5 as
// level-1.png .. level-5.png, for reviewing the art in place.
//
//   level_frames <directory>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "game/State.h"
#include "toolkit/Headless.h"

namespace {

// The card strip lies at window (16, 225); card k is 232 x 121 at strip x -1 + 231 * (k - 1).
int CardCentreX(int k) { return 16 + (-1 + 231 * (k - 1)) + 232 / 2; }
constexpr int kCardCentreY = 225 + 121 / 2;

// Long enough for the computer's pause after a pick.
constexpr int64_t kAfterPick = 2100;
// Long enough for the highest ladder panel to come to rest after a level starts.
constexpr int64_t kSettle = 3500;

// The computer's random answers, varied from level to level.
const std::vector<int> kRandom[5] = {{0}, {1, 2}, {2, 0, 1}, {1, 1, 2, 0}, {2, 2, 0, 1, 1}};

bool SaveFrame(const HeadlessDriver& drive, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::string png = drive.Frame().ToBitmap().ToPng();
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) {
    std::fprintf(stderr, "level_frames: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// Wins the current level by always leaving one more than a multiple of four.
bool WinLevel(HeadlessPlatform& platform, HeadlessDriver& drive, int level) {
  platform.ScriptRandom(kRandom[(level - 1) % 5]);
  while (Level == level) {
    const int take = (kStickCount - TakenCount + 3) % 4;
    if (take < 1) {
      std::fprintf(stderr, "level_frames: no winning take at level %d\n", level);
      return false;
    }
    drive.Click(CardCentreX(take), kCardCentreY);
    drive.Advance(kAfterPick);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: level_frames <directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    TApplication app;
    HeadlessPlatform platform;
    app.Initialize(platform);
    app.CreateForm(MainForm);
    HeadlessDriver drive(platform, app);
    drive.Start();
    drive.Advance(kSettle);
    if (!SaveFrame(drive, dir + "/level-1.png")) return 1;
    for (int level = 1; level < 5; ++level) {
      if (!WinLevel(platform, drive, level)) return 1;
      // Take the pointer off the cards so the frame shows them unlit.
      drive.MoveTo(1, 1);
      drive.Advance(kSettle);
      if (!SaveFrame(drive, dir + "/level-" + std::to_string(level + 1) + ".png")) return 1;
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "level_frames: %s\n", ex.what());
    return 1;
  }
  return 0;
}

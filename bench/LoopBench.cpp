// What one pass of the message loop costs when there is nothing to do, and what
// recomposing one stick-sized rectangle of a board costs, at the window scale
// that QUILLOCK_SCALE names (1 unless it says 2): loop_bench, QUILLOCK_SCALE=2 loop_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "toolkit/Application.h"
#include "toolkit/Resource.h"
#include "toolkit/Widgets.h"
#include "toolkit/headless/Headless.h"

namespace {

// A board like the game's: a stretched background on a panel, four rows of
// seven 100 x 100 pictures (every other one see-through), a label and timers.
std::string BoardLayout() {
  std::string s = R"(object BenchForm: TBenchForm
  BorderStyle = bsSingle
  Caption = 'Bench'
  ClientWidth = 976
  ClientHeight = 662
  Color = clBlack
  Position = poScreenCenter
  object Board: TPanel
    Left = 8
    Top = 8
    Width = 710
    Height = 570
    Color = clBtnFace
    object Background: TImage
      Align = alClient
      Stretch = True
      Picture = Background
    end
)";
  for (int i = 0; i < 28; ++i) {
    int row = i / 7;
    int col = i % 7;
    s += "    object Stick" + std::to_string(i + 1) + ": TImage\n";
    s += "      Left = " + std::to_string(8 + col * 100) + "\n";
    s += "      Top = " + std::to_string(8 + row * (row < 2 ? 104 : 112)) + "\n";
    s += "      AutoSize = True\n";
    s += i % 2 == 0 ? "      Transparent = True\n" : "";
    s += "      Picture = Stick\n    end\n";
  }
  s += R"(    object Hint: TLabel
      Left = 14
      Top = 552
      Caption = 'Hints...'
      Transparent = True
    end
  end
  object Slow: TTimer
    Interval = 5000
  end
  object Fast: TTimer
    Interval = 50
  end
end
)";
  return s;
}

TBitmap Picture(int w, int h, int seed) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.Set(x, y, MakePixel((x * 3 + seed) & 255, (y * 5) & 255, ((x ^ y) + seed) & 255));
  }
  // The bottom-left pixel is the see-through colour; give the picture a border of it.
  for (int x = 0; x < w; ++x) {
    b.Set(x, h - 1, 0);
    b.Set(x, 0, 0);
  }
  return b;
}

class TBenchForm : public TForm {
 public:
  explicit TBenchForm(TComponent* owner) : TForm(owner) {
    Resource resource;
    resource.AddBitmap("Background", Picture(355, 285, 7));
    resource.AddBitmap("Stick", Picture(100, 100, 90));
    resource.AddBitmap(std::string("Background") + kTwiceSuffix, Picture(710, 570, 7));
    resource.AddBitmap(std::string("Stick") + kTwiceSuffix, Picture(200, 200, 90));
    LoadLayout(BoardLayout(), resource);
  }
};

TBenchForm* BenchForm = nullptr;

void IdlePass(benchmark::State& state) {
  // The clock stands still, so no timer falls due and nothing is dirty.
  for (auto _ : state) {
    Application->RunDueTimers();
    auto presented = Application->PaintPending();
    benchmark::DoNotOptimize(presented);
  }
}
BENCHMARK(IdlePass);

void RecomposeStickRect(benchmark::State& state) {
  // The second stick of the third row: background, a see-through picture and the panel below it.
  const TRect stick = TRect::FromBounds(8 + 8 + 100, 8 + 8 + 2 * 112, 100, 100);
  for (auto _ : state) {
    BenchForm->InvalidateWindowRect(stick);
    auto redrawn = BenchForm->PaintDirty();
    benchmark::DoNotOptimize(redrawn);
  }
  // Device pixels recomposed.
  const int k = Application->GetPlatform().Scale();
  state.SetItemsProcessed(state.iterations() * 100 * 100 * k * k);
}
BENCHMARK(RecomposeStickRect);

void RecomposeAndPresentStickRect(benchmark::State& state) {
  const TRect stick = TRect::FromBounds(8 + 8 + 100, 8 + 8 + 2 * 112, 100, 100);
  for (auto _ : state) {
    BenchForm->InvalidateWindowRect(stick);
    auto presented = Application->PaintPending();
    benchmark::DoNotOptimize(presented);
  }
}
BENCHMARK(RecomposeAndPresentStickRect);

}  // namespace

int main(int argc, char** argv) {
  HeadlessPlatform platform;
  const char* scale = std::getenv("QUILLOCK_SCALE");
  platform.SetScale(scale != nullptr && std::string(scale) == "2" ? 2 : 1);
  TApplication application;
  Application->Initialize(platform);
  Application->CreateForm(BenchForm);
  HeadlessDriver driver(platform, *Application);
  driver.Start();

  benchmark::AddCustomContext("scale", std::to_string(platform.Scale()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

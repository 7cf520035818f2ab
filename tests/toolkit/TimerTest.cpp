// Timer rules: ticks only from the loop, periods, switching, order, lateness.
#include <stdexcept>
#include <string>

#include "tests/toolkit/Fixture.h"

namespace {

const char* kLayout = R"(
object F: TForm
  ClientWidth = 10
  ClientHeight = 10
  object Slow: TTimer
    Interval = 300
    OnTimer = Tick
  end
  object Fast: TTimer
    Interval = 100
    OnTimer = Tick
  end
  object Off: TTimer
    Enabled = False
    Interval = 200
    OnTimer = Tick
  end
end
)";

struct TimerHarness : Harness {
  TimerHarness() : Harness(kLayout), t0(platform.NowMs()) {}
  std::string At(const char* name, int64_t offset) {
    return std::string("tick ") + name + " @" + std::to_string(t0 + offset);
  }
  int64_t t0;
};

TEST(Timers, TickEveryPeriodAndTogetherTheFasterFirst) {
  TimerHarness h;
  h.drive.Advance(300);
  // At 300 both are due: the one with the shorter interval ticks first, although
  // it was created after the other.
  EXPECT_EQ(h.form->Log,
            (std::vector<std::string>{h.At("Fast", 100), h.At("Fast", 200), h.At("Fast", 300), h.At("Slow", 300)}));
}

TEST(Timers, TimersOfOneIntervalDueTogetherTickInCreationOrder) {
  TimerHarness h;
  auto* fast = h.form->Get<TTimer>("Fast");
  auto* slow = h.form->Get<TTimer>("Slow");
  fast->SetEnabled(false);
  slow->SetInterval(100);  // from now, as Fast
  fast->SetEnabled(true);
  h.drive.Advance(100);
  EXPECT_EQ(h.form->Log, (std::vector<std::string>{h.At("Slow", 100), h.At("Fast", 100)}));
}

TEST(Timers, SwitchingOnARunningTimerKeepsItsPeriod) {
  TimerHarness h;
  auto* fast = h.form->Get<TTimer>("Fast");
  h.drive.Advance(50);
  fast->SetEnabled(true);
  h.drive.Advance(60);
  EXPECT_EQ(h.form->Log, std::vector<std::string>{h.At("Fast", 100)});
}

TEST(Timers, SwitchingOffCancelsAndOnAgainStartsAFullPeriod) {
  TimerHarness h;
  auto* fast = h.form->Get<TTimer>("Fast");
  auto* slow = h.form->Get<TTimer>("Slow");
  slow->SetEnabled(false);
  h.drive.Advance(50);
  fast->SetEnabled(false);
  h.drive.Advance(100);  // the pending tick at 100 never comes
  EXPECT_TRUE(h.form->Log.empty());
  fast->SetEnabled(true);  // at 150: next tick at 250
  h.drive.Advance(110);
  EXPECT_EQ(h.form->Log, std::vector<std::string>{h.At("Fast", 250)});
}

TEST(Timers, ATimerSwitchedOnDuringAPassWaitsForItsPeriod) {
  TimerHarness h;
  auto* fast = h.form->Get<TTimer>("Fast");
  auto* off = h.form->Get<TTimer>("Off");
  fast->OnTimer = [&](TObject*) { off->SetEnabled(true); };
  h.drive.Advance(100);  // Fast ticks at 100 and switches Off on
  EXPECT_EQ(off->DueMs(), h.t0 + 300);
}

TEST(Timers, ATimerSwitchedOffAndOnAgainByAnEarlierTickOfThePassWaitsAFullPeriod) {
  TimerHarness h;
  auto* fast = h.form->Get<TTimer>("Fast");
  auto* slow = h.form->Get<TTimer>("Slow");
  // At 300 both are due and Fast ticks first: it restarts Slow, which was due with it.
  fast->OnTimer = [&](TObject* sender) {
    h.form->Tick(sender);
    if (h.app.Now() == h.t0 + 300) {
      slow->SetEnabled(false);
      slow->SetEnabled(true);
    }
  };
  h.drive.Advance(600);
  EXPECT_EQ(h.form->Log,
            (std::vector<std::string>{h.At("Fast", 100), h.At("Fast", 200), h.At("Fast", 300), h.At("Fast", 400),
                                      h.At("Fast", 500), h.At("Fast", 600), h.At("Slow", 600)}));
}

TEST(Timers, TimersSwitchedOnByOneMessageShareItsMoment) {
  TimerHarness h;
  auto* fast = h.form->Get<TTimer>("Fast");
  auto* off = h.form->Get<TTimer>("Off");
  auto* slow = h.form->Get<TTimer>("Slow");
  // A click handler that takes 7 ms before it switches two timers on.
  fast->SetEnabled(false);
  slow->SetEnabled(false);
  h.form->OnClick = [&](TObject*) {
    h.platform.SetNow(h.platform.NowMs() + 7);
    off->SetEnabled(true);
    fast->SetEnabled(true);
  };
  h.drive.Advance(40);
  h.drive.Click(5, 5);
  EXPECT_EQ(off->DueMs(), h.t0 + 40 + 200);
  EXPECT_EQ(fast->DueMs(), h.t0 + 40 + 100);
  // Outside a message the clock is read as it stands.
  slow->SetEnabled(true);
  EXPECT_EQ(slow->DueMs(), h.t0 + 47 + 300);
}

// A component whose reading takes 5 ms of the clock, between the timers of a layout.
HeadlessPlatform* slowClock = nullptr;
class TSlowPart : public TComponent {
 public:
  explicit TSlowPart(TComponent* owner) : TComponent(owner) {}
  void Loaded() override { slowClock->SetNow(slowClock->NowMs() + 5); }
};

TEST(Timers, TheTimersOfALayoutStartTogether) {
  LayoutReader::RegisterClass("TSlowPart", [](TComponent* owner) { return new TSlowPart(owner); });
  TimerHarness h;
  slowClock = &h.platform;
  const char* layout = R"(
object G: TForm
  object First: TTimer
    Interval = 50
  end
  object Slow1: TSlowPart
  end
  object Slow2: TSlowPart
  end
  object Second: TTimer
    Interval = 50
  end
end
)";
  TForm* g = nullptr;
  h.app.CreateForm(g);
  const int64_t start = h.platform.NowMs();
  g->LoadLayout(layout, h.pictures);
  EXPECT_EQ(h.platform.NowMs(), start + 10);
  EXPECT_EQ(dynamic_cast<TTimer*>(g->FindComponent("First"))->DueMs(), start + 50);
  EXPECT_EQ(dynamic_cast<TTimer*>(g->FindComponent("Second"))->DueMs(), start + 50);
}

TEST(Timers, ALateTimerTicksOnceAndKeepsItsPhase) {
  TimerHarness h;
  h.form->Get<TTimer>("Slow")->SetEnabled(false);
  // The loop was busy for 350 ms: Fast was due at 100, 200 and 300.
  h.platform.SetNow(h.t0 + 350);
  h.app.RunDueTimers();
  EXPECT_EQ(h.form->Log.size(), 1u);
  EXPECT_EQ(h.form->Get<TTimer>("Fast")->DueMs(), h.t0 + 400);
}

TEST(Timers, InputThatWaitsIsHandledBeforeDueTimers) {
  // A click made while the program was stopped reaches the picture it was aimed
  // at, although the timer that hides the picture fell due meanwhile.
  Harness h(R"(
object F: TForm
  ClientWidth = 100
  ClientHeight = 100
  object Target: TImage
    Left = 0
    Top = 0
    Width = 50
    Height = 50
    OnClick = Click
  end
  object Hider: TTimer
    Interval = 100
    OnTimer = Tick
  end
end
)");
  auto* target = h.form->Get<TImage>("Target");
  auto* hider = h.form->Get<TTimer>("Hider");
  const int64_t t0 = h.platform.NowMs();
  hider->OnTimer = [&](TObject* s) {
    h.form->Tick(s);
    target->Hide();
  };
  h.drive.Stop();
  h.drive.Advance(350);
  h.drive.Click(10, 10);
  EXPECT_TRUE(h.form->Log.empty());
  h.drive.Continue();
  EXPECT_EQ(h.form->Log, (std::vector<std::string>{"click Target", "tick Hider @" + std::to_string(t0 + 350)}));
  // Late, it ticked once and keeps its phase.
  EXPECT_EQ(hider->DueMs(), t0 + 400);
}

// An interval of 0 holds a timer still, switched on or not: no tick, no deadline
// (a loop waiting on it would spin), until it is given a period again.
TEST(Timers, AZeroIntervalHoldsTheTimerStillUntilItHasAPeriodAgain) {
  TimerHarness h;
  auto* fast = h.form->Get<TTimer>("Fast");
  auto* slow = h.form->Get<TTimer>("Slow");
  auto* off = h.form->Get<TTimer>("Off");
  slow->SetEnabled(false);
  fast->SetInterval(0);
  off->SetInterval(0);
  off->SetEnabled(true);
  EXPECT_TRUE(fast->Enabled());
  EXPECT_EQ(h.app.NextDeadline(), -1);
  h.drive.Advance(1000);
  h.platform.SetNow(h.t0 + 5000);
  h.app.RunDueTimers();
  EXPECT_TRUE(h.form->Log.empty());
  // A tick that sets its own timer's interval to 0 ends that timer's ticks.
  fast->SetInterval(100);  // at 5000: next at 5100
  fast->OnTimer = [&](TObject* sender) {
    h.form->Tick(sender);
    fast->SetInterval(0);
  };
  h.drive.Advance(500);
  EXPECT_EQ(h.form->Log, std::vector<std::string>{h.At("Fast", 5100)});
  EXPECT_EQ(h.app.NextDeadline(), -1);
}

TEST(Timers, NothingTicksOutsideTheLoop) {
  TimerHarness h;
  h.platform.SetNow(h.t0 + 1000);  // time passes, but no pass of the loop runs
  EXPECT_TRUE(h.form->Log.empty());
  EXPECT_EQ(h.app.NextDeadline(), h.t0 + 100);
}

// An entry whose every tick leaves it due at the same moment, as a queue that
// forgot to move a deadline would.
class StuckTimer : public TTimerQueue::Entry {
 public:
  StuckTimer(TTimerQueue& queue, int64_t at) : queue_(queue), at_(at) {
    dueMs_ = at;
    queue_.Add(this);
  }
  ~StuckTimer() { queue_.Remove(this); }
  StuckTimer(const StuckTimer&) = delete;
  StuckTimer& operator=(const StuckTimer&) = delete;
  int Ticks = 0;

 private:
  void Due() override {
    ++Ticks;
    dueMs_ = at_;
  }
  std::string Describe() const override { return "the stuck timer"; }
  TTimerQueue& queue_;
  int64_t at_;
};

TEST(Timers, ADeadlineThatDoesNotMoveStopsTheDriverNamingTheTimer) {
  TimerHarness h;
  StuckTimer stuck(h.app.Timers(), h.t0 + 50);
  try {
    h.drive.Advance(100);
    ADD_FAILURE() << "the driver went on past a deadline that does not move";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "the stuck timer is still due at " + std::to_string(h.t0 + 50) +
                                         " ms after ticking at " + std::to_string(h.t0 + 50) +
                                         " ms: its deadline does not move");
  }
  EXPECT_EQ(stuck.Ticks, 1);
}

}  // namespace

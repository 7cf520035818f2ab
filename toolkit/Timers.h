// The timer queue: the timers of one application on the platform's clock, which
// the message loop ticks when they are due. The timer control (TTimer, Widgets.h)
// is one kind of entry; the queue knows nothing of controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Platform;

class TTimerQueue {
 public:
  // What the queue keeps of one timer: whether it runs, its period and when it is
  // due next. The queue sets the next due time, then calls Due.
  class Entry {
   public:
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   protected:
    Entry() = default;
    ~Entry() = default;
    virtual void Due() = 0;
    // The words that name the timer in a message ("the timer 'Timerstart'").
    virtual std::string Describe() const = 0;

    // A timer runs while it is enabled and its interval is above 0: one of interval 0
    // (or less) never ticks, and stands in no deadline, whatever its switch says.
    bool Runs() const { return enabled_ && interval_ > 0; }

    bool enabled_ = true;
    int interval_ = 1000;
    int64_t dueMs_ = 0;

   private:
    friend class TTimerQueue;
    int sequence_ = 0;
  };

  // The clock to count on; until there is one, the time is 0.
  void SetClock(Platform* clock) { clock_ = clock; }
  // The clock's reading, or the moment it is held at.
  int64_t Now() const;

  // Holds the clock at its present reading for the guard's life (a hold inside a hold
  // keeps the outer moment). Timers switched on meanwhile all count from that moment,
  // so the timers that one message, one pass of the timers or one layout starts share
  // one grid and wake the program together.
  class Hold {
   public:
    explicit Hold(TTimerQueue* queue);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    TTimerQueue* queue_;
    bool outer_ = false;
  };

  // Ticks every running timer that is due by now, each once. Timers due in the same
  // pass tick in order of their due time. Of those due at the same moment the one
  // with the shorter interval ticks first, so that what a slower timer does at that
  // moment (a pause that ends, a highlight put out) is what the moment leaves: a
  // blink that falls due with it cannot undo it unseen. Equal intervals tick in the
  // order the timers were created (layout order). A timer that a handler switches
  // on during the pass waits for a later pass; a late timer ticks once and keeps its
  // phase.
  void RunDue();
  // The earliest due time of a running timer, or -1.
  int64_t NextDeadline() const;
  // The words that name the timer due at NextDeadline (the first created of those
  // due then); empty when none runs.
  std::string DescribeNext() const;

  // An entry joins the queue when it is made and leaves it when it goes.
  void Add(Entry* t);
  void Remove(Entry* t);

 private:
  Platform* clock_ = nullptr;
  std::vector<Entry*> timers_;
  int sequence_ = 0;
  int64_t heldMs_ = -1;
};

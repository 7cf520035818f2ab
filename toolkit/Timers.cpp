#include "toolkit/Timers.h"

#include <algorithm>

#include "toolkit/Platform.h"

int64_t TTimerQueue::Now() const {
  if (heldMs_ >= 0) return heldMs_;
  return clock_ != nullptr ? clock_->NowMs() : 0;
}

TTimerQueue::Hold::Hold(TTimerQueue* queue) : queue_(queue) {
  // A nested hold leaves outer_ false, so its destructor does not release the outer moment.
  if (queue_ == nullptr || queue_->heldMs_ >= 0) return;
  queue_->heldMs_ = queue_->Now();
  outer_ = true;
}

TTimerQueue::Hold::~Hold() {
  if (outer_) queue_->heldMs_ = -1;
}

void TTimerQueue::Add(Entry* t) {
  timers_.push_back(t);
  t->sequence_ = ++sequence_;
}

void TTimerQueue::Remove(Entry* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }

void TTimerQueue::RunDue() {
  Hold hold(this);
  const int64_t now = Now();
  std::vector<Entry*> due;
  for (Entry* t : timers_)
    if (t->Runs() && t->dueMs_ <= now) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) {
    if (a->dueMs_ != b->dueMs_) return a->dueMs_ < b->dueMs_;
    if (a->interval_ != b->interval_) return a->interval_ < b->interval_;
    return a->sequence_ < b->sequence_;
  });
  for (Entry* t : due) {
    // An earlier handler of this pass may have switched it off, or off and on again,
    // or set its interval to 0.
    if (!t->Runs() || t->dueMs_ > now) continue;
    // The next period counts from this due time; a late timer ticks only once.
    int64_t next = t->dueMs_ + t->interval_;
    if (next <= now) next += ((now - next) / t->interval_ + 1) * t->interval_;
    t->dueMs_ = next;
    t->Due();
  }
}

int64_t TTimerQueue::NextDeadline() const {
  int64_t best = -1;
  for (const Entry* t : timers_)
    if (t->Runs() && (best < 0 || t->dueMs_ < best)) best = t->dueMs_;
  return best;
}

std::string TTimerQueue::DescribeNext() const {
  const Entry* next = nullptr;
  for (const Entry* t : timers_)
    if (t->Runs() && (next == nullptr || t->dueMs_ < next->dueMs_)) next = t;
  return next != nullptr ? next->Describe() : std::string();
}

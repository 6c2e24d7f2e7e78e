/*
 * Works out from three limits which notice is due and how long a poll may sleep. The code reads no
 * clock: each moment is passed in, and it must be on the same scale as the start given to the
 * constructor. Due changes the warned flags and WaitMs reads them, so after a warning the next
 * wait runs to the end of that limit. A limit of 0 switches its timer off.
 */
#include "node/call_timers.h"

#include <algorithm>

namespace qov::node {
namespace {

std::string Seconds(long long n) { return std::to_string(n) + (n == 1 ? " second" : " seconds"); }

// One deadline: from its start, the limit; the warning its lead before.
struct Deadline {
  // With from 0 and a limit of 300000 the warning falls at 240000 and the end at 300000; nextAt
  // moves from the first to the second once warned is set.
  long long from, limit;
  bool warned;
  long long endAt() const { return from + limit; }
  long long warnAt() const { return endAt() - WarningLead(limit); }
  long long nextAt() const { return warned ? endAt() : warnAt(); }
};

}  // namespace

long long WarningLead(long long limitMs) { return std::min(60000LL, limitMs / 2); }

void CallTimers::Key(long long now) {
  lastKey_ = now;
  idleWarned_ = false;
}

std::optional<TimerNotice> CallTimers::Due(long long now) {
  if (limits_.logonMs > 0 && !loggedOn_ && now >= start_ + limits_.logonMs) {
    return TimerNotice{"You did not log on in time. Good-bye.", true, "not logged on in time"};
  }
  if (limits_.idleMs > 0) {
    Deadline d{lastKey_, limits_.idleMs, idleWarned_};
    // The end is tested before the warning, so a check that comes late drops the call without a
    // warning that would already be untrue.
    if (now >= d.endAt()) return TimerNotice{"No key for too long: the line is dropped. Good-bye.", true,
                                             "dropped for idling"};
    if (!idleWarned_ && now >= d.warnAt()) {
      idleWarned_ = true;
      // The time left is rounded up to whole seconds: 59999 ms gives 60998 / 1000, so 60, and 1 ms
      // still reads as 1 second.
      return TimerNotice{"Are you still there? Without a key the line drops in " +
                             Seconds((d.endAt() - now + 999) / 1000) + ".",
                         false, ""};
    }
  }
  if (limits_.callMs > 0) {
    Deadline d{start_, limits_.callMs, callWarned_};
    if (now >= d.endAt()) return TimerNotice{"The time for this call is up. Good-bye.", true,
                                             "dropped at the time limit"};
    if (!callWarned_ && now >= d.warnAt()) {
      // Nothing clears this flag again, as Key resets only the idle one; the call's limit warns
      // once.
      callWarned_ = true;
      return TimerNotice{"This call ends in " + Seconds((d.endAt() - now + 999) / 1000) + ".", false, ""};
    }
  }
  return std::nullopt;
}

long long CallTimers::WaitMs(long long now) const {
  long long next = -1;
  auto consider = [&](long long at) {
    if (next < 0 || at < next) next = at;
  };
  if (limits_.logonMs > 0 && !loggedOn_) consider(start_ + limits_.logonMs);
  if (limits_.idleMs > 0) consider(Deadline{lastKey_, limits_.idleMs, idleWarned_}.nextAt());
  if (limits_.callMs > 0) consider(Deadline{start_, limits_.callMs, callWarned_}.nextAt());
  if (next < 0) return -1;
  // A moment already past gives 0, which keeps negative results free to mean that no timer is
  // running.
  return std::max(0LL, next - now);
}

}  // namespace qov::node

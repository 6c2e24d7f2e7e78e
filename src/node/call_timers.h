// The call's timers, as a pure function of the time it is given: a caller
// who types nothing is warned and then dropped, a call past its time limit
// is warned and then ended, and a caller who has not logged on in time is
// sent away. Each is one deadline with one rule for its warning.
#pragma once

#include <optional>
#include <string>

namespace qov::node {

// Milliseconds before the end at which a limit of limitMs warns: a minute,
// or half of it for a limit under two minutes.
long long WarningLead(long long limitMs);

struct CallLimits {
  long long idleMs = 0;    // 0: no limit on each
  long long callMs = 0;
  long long logonMs = 0;
};

// What the caller is told when a timer fires, and whether the call ends.
struct TimerNotice {
  std::string text;
  bool ends = false;
  std::string reason;  // for the logs when it ends: "dropped for idling"
};

class CallTimers {
 public:
  CallTimers(const CallLimits& limits, long long now) : limits_(limits), start_(now), lastKey_(now) {}

  // A key from the caller: the idle time starts again, and so may its warning.
  void Key(long long now);
  // The caller has logged on: the logon's deadline no longer applies.
  void LoggedOn() { loggedOn_ = true; }

  // The next notice due at now, if any (several due at once come one call
  // after another; an ending one first).
  std::optional<TimerNotice> Due(long long now);
  // Milliseconds from now until something may be due; -1 when never.
  long long WaitMs(long long now) const;

 private:
  CallLimits limits_;
  long long start_, lastKey_;
  bool loggedOn_ = false;
  bool idleWarned_ = false, callWarned_ = false;
};

}  // namespace qov::node

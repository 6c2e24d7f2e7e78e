// Waits that a hang-up cannot slip past.
//
// A signal handler sets its flag and then calls WakeWaits, which writes one
// byte into a pipe of this process. Every wait of the suite (for a key, for
// the other end of a FIFO, for a lock, for a child program) watches that
// pipe in the same poll as what it waits for, so a signal that came at any
// moment before the wait, also in the instant after its flag was last
// looked at, makes the wait return at once. A call that no poll can watch
// (an open that waits for the other end of a FIFO or for a line, a lock that
// another process holds) runs on a worker thread while the program's own
// thread waits for it and for the pipe.
#pragma once

#include <poll.h>
#include <signal.h>

#include <functional>

namespace qov::platform {

// Makes the pipe and notes the signal mask and the ignored signals the
// program started with (for its children). Called once, before the signal
// handlers are installed; a second call does nothing.
void StartWaitWakeups();
// Wakes the wait under way, or the next one. Safe in a signal handler.
void WakeWaits();

enum class WaitResult {
  Ready,     // the descriptor has one of the events
  TimedOut,  // the time ran out first
  Woken,     // a signal came: the caller looks at its flags and waits again
  Failed,    // the wait itself failed
};

// Waits until fd reports one of events (its revents then in *revents),
// until timeoutMs have passed (-1: no limit), or until a signal wakes it.
// A negative fd waits for the time or a signal alone.
WaitResult WaitForDescriptor(int fd, short events, int timeoutMs, short* revents = nullptr);
// The same for up to seven descriptors at once: Ready when any of them has
// one of its events, each one's revents then filled in. A negative fd is
// left out of the wait.
WaitResult WaitForDescriptors(struct pollfd* fds, int count, int timeoutMs);

// Runs call, which may block for any time, on a worker thread and waits for
// it. Each time a signal wakes the wait meanwhile, onWoken runs (it may end
// the program, leaving the call behind). The call's result, with errno as
// the call left it. Without StartWaitWakeups the call runs on this thread.
long WaitForBlockingCall(const std::function<long()>& call, void (*onWoken)());

// What a child program gets: the signal mask this program started with,
// and the signals to set to their default action because this program
// ignores them but did not find them ignored.
struct ChildSignals {
  sigset_t mask;
  sigset_t defaults;
};
ChildSignals ChildSignalSettings();

}  // namespace qov::platform

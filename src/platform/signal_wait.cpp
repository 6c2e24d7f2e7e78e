// The wake-up pipe, the waits that watch it and the worker thread of the
// calls that no poll can watch.
#include "platform/signal_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>

#include "platform/system.h"

namespace qov::platform {
namespace {

struct Wakeups {
  int pipe[2] = {-1, -1};
  bool started = false;
  sigset_t startMask;
  sigset_t ignoredAtStart;
};

Wakeups w;

void Drain() {
  char buf[64];
  while (::read(w.pipe[0], buf, sizeof buf) > 0) {
  }
}

// A call handed to the worker thread. When the program ends while the call
// still blocks, the task is left to the thread: it may yet finish.
struct BlockingTask {
  std::function<long()> call;
  long result = -1;
  int error = 0;
  int done = -1;
};

}  // namespace

void StartWaitWakeups() {
  if (w.started) return;
  w.started = true;
  pthread_sigmask(SIG_BLOCK, nullptr, &w.startMask);
  sigemptyset(&w.ignoredAtStart);
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGPIPE, SIGWINCH}) {
    struct sigaction sa;
    if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN) sigaddset(&w.ignoredAtStart, sig);
  }
  if (pipe2(w.pipe, O_CLOEXEC | O_NONBLOCK) != 0) w.pipe[0] = w.pipe[1] = -1;
}

void WakeWaits() {
  int fd = w.pipe[1];
  if (fd < 0) return;
  int saved = errno;
  char byte = 1;
  (void)!::write(fd, &byte, 1);  // a full pipe is already awake
  errno = saved;
}

WaitResult WaitForDescriptors(struct pollfd* fds, int count, int timeoutMs) {
  struct pollfd p[8];
  if (count < 0 || count > 7) return WaitResult::Failed;
  for (int i = 0; i < count; ++i) p[i] = {fds[i].fd, fds[i].events, 0};
  p[count] = {w.pipe[0], POLLIN, 0};
  long long deadline = timeoutMs >= 0 ? SteadyMs() + timeoutMs : -1;
  for (;;) {
    int wait = -1;
    if (deadline >= 0) wait = static_cast<int>(std::max(0LL, deadline - SteadyMs()));
    int rc = ::poll(p, static_cast<nfds_t>(count + 1), wait);
    if (rc < 0) {
      // A handler ran; one that wants the wait to end has written the pipe,
      // and without a pipe the caller looks at its flags.
      if (errno == EINTR) {
        if (w.pipe[0] < 0) return WaitResult::Woken;
        continue;
      }
      return WaitResult::Failed;
    }
    if (p[count].revents) {
      Drain();
      return WaitResult::Woken;
    }
    if (rc == 0) return WaitResult::TimedOut;
    for (int i = 0; i < count; ++i) fds[i].revents = p[i].revents;
    return WaitResult::Ready;
  }
}

WaitResult WaitForDescriptor(int fd, short events, int timeoutMs, short* revents) {
  struct pollfd p{fd, events, 0};
  WaitResult r = WaitForDescriptors(&p, 1, timeoutMs);
  if (r == WaitResult::Ready && revents) *revents = p.revents;
  return r;
}

long WaitForBlockingCall(const std::function<long()>& call, void (*onWoken)()) {
  if (w.pipe[0] < 0) return call();
  int done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (done < 0) return call();
  auto* task = new BlockingTask{call, -1, 0, done};
  // The worker takes no signal: the handlers run on this thread, whose
  // wait they wake.
  sigset_t all, was;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &was);
  std::thread worker;
  try {
    worker = std::thread([task] {
      task->result = task->call();
      task->error = errno;
      std::uint64_t one = 1;
      (void)!::write(task->done, &one, sizeof one);
    });
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  if (!worker.joinable()) {
    ::close(done);
    delete task;
    return call();
  }
  for (;;) {
    WaitResult r = WaitForDescriptor(done, POLLIN, -1);
    if (r == WaitResult::Ready || r == WaitResult::Failed) break;
    if (r == WaitResult::Woken && onWoken) onWoken();
  }
  worker.join();
  long result = task->result;
  int error = task->error;
  ::close(done);
  delete task;
  errno = error;
  return result;
}

ChildSignals ChildSignalSettings() {
  ChildSignals s;
  sigemptyset(&s.mask);
  sigemptyset(&s.defaults);
  if (!w.started) return s;
  s.mask = w.startMask;
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGPIPE, SIGWINCH}) {
    struct sigaction sa;
    if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN &&
        !sigismember(&w.ignoredAtStart, sig))
      sigaddset(&s.defaults, sig);
  }
  return s;
}

}  // namespace qov::platform

// A preloaded test library that sends the program a signal in the instant
// before it blocks: just before the first blocking wait for a key (a poll
// with no time limit that watches descriptor 0), an open of a file whose
// path ends in a given text, or a wait for a lock that another process
// holds. A program that looks at its hang-up flag and then blocks sleeps
// through it; one whose waits watch for the signal ends at once.
//
//   QOV_GAP_CALL    poll, open or flock
//   QOV_GAP_SIGNAL  the signal's number
//   QOV_GAP_PATH    for open: how the path ends
//
// The signal comes once, on the first call that matches.
//
// With QOV_GAP_CALL=copy_file_range it stands in for a kill in the middle
// of a kernel copy instead: the copies go on until QOV_GAP_KILL_AFTER bytes
// have been copied, and then the program is killed (SIGKILL).
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

volatile int fired;

bool Wanted(const char* call) {
  const char* want = getenv("QOV_GAP_CALL");
  return !fired && want && strcmp(want, call) == 0;
}

void Fire() {
  const char* sig = getenv("QOV_GAP_SIGNAL");
  if (!sig || __sync_lock_test_and_set(&fired, 1)) return;
  kill(getpid(), atoi(sig));
}

bool PathMatches(const char* path) {
  const char* end = getenv("QOV_GAP_PATH");
  if (!path || !end) return false;
  size_t n = strlen(path), m = strlen(end);
  return n >= m && strcmp(path + n - m, end) == 0;
}

}  // namespace

extern "C" {

int poll(struct pollfd* fds, nfds_t n, int timeout) {
  static int (*real)(struct pollfd*, nfds_t, int);
  if (!real) real = reinterpret_cast<int (*)(struct pollfd*, nfds_t, int)>(dlsym(RTLD_NEXT, "poll"));
  if (timeout < 0 && Wanted("poll")) {
    for (nfds_t i = 0; i < n; ++i)
      if (fds[i].fd == 0 && (fds[i].events & POLLIN)) {
        Fire();
        break;
      }
  }
  return real(fds, n, timeout);
}

int __poll_chk(struct pollfd* fds, nfds_t n, int timeout, size_t len) {
  (void)len;
  return poll(fds, n, timeout);
}

namespace {
int OpenAt(int dir, const char* path, int flags, mode_t mode) {
  static int (*real)(int, const char*, int, ...);
  if (!real) real = reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, "openat"));
  if (Wanted("open") && PathMatches(path)) Fire();
  return real(dir, path, flags, mode);
}

mode_t ModeOf(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
}
}  // namespace

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  return OpenAt(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  return OpenAt(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  return OpenAt(dir, path, flags, mode);
}

int __open_2(const char* path, int flags) { return OpenAt(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return OpenAt(AT_FDCWD, path, flags, 0); }

int flock(int fd, int op) {
  static int (*real)(int, int);
  if (!real) real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
  // Only a lock that another process holds makes a wait.
  if (!(op & LOCK_NB) && (op & (LOCK_EX | LOCK_SH)) && Wanted("flock")) {
    if (real(fd, op | LOCK_NB) == 0) return 0;
    Fire();
  }
  return real(fd, op);
}

ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t n, unsigned flags) {
  static ssize_t (*real)(int, off64_t*, int, off64_t*, size_t, unsigned);
  if (!real)
    real = reinterpret_cast<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>(
        dlsym(RTLD_NEXT, "copy_file_range"));
  static long long left = -1;
  const char* after = getenv("QOV_GAP_KILL_AFTER");
  if (!Wanted("copy_file_range") || !after) return real(in, inAt, out, outAt, n, flags);
  if (left < 0) left = atoll(after);
  if (static_cast<long long>(n) <= left) {
    ssize_t done = real(in, inAt, out, outAt, n, flags);
    if (done > 0) left -= done;
    return done;
  }
  while (left > 0) {
    ssize_t done = real(in, inAt, out, outAt, static_cast<size_t>(left), flags);
    if (done <= 0) break;
    left -= done;
  }
  kill(getpid(), SIGKILL);
  return -1;
}

}  // extern "C"

/* For the baselines' programs on a telnet server's pty: the server sets the
 * terminal's modes as it agrees options with the caller, after the program
 * has started, so the program makes it raw again whenever it changed. */
#ifndef QOV_BENCH_RAW_TERMINAL_H
#define QOV_BENCH_RAW_TERMINAL_H

#include <string.h>
#include <termios.h>

static void make_raw(void) {
  struct termios t, raw;
  if (tcgetattr(0, &t) != 0) return;
  raw = t;
  cfmakeraw(&raw);
  if (memcmp(&t, &raw, sizeof t) != 0) tcsetattr(0, TCSANOW, &raw);
}

#endif

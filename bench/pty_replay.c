/* The baseline for the calls through the front door: the program a telnet
 * server runs on its pty, writing the bytes the front door wrote, step by
 * step. The script holds one record per
 * step: the number of key bytes to read first (4 bytes, little-endian), the
 * length of the output (4 bytes, little-endian) and the output. It reads each
 * step's keys from its terminal, then writes the step's output in one write,
 * and after the last step waits for the caller to hang up.
 *
 * Usage: pty_replay SCRIPT */
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "raw_terminal.h"

static void make_raw(void);

/* The server may set the terminal back to lines (and hold the keys until a
 * RETURN) after the program made it raw: while no key comes, it is made
 * raw again every few milliseconds. */
static int read_all(int fd, unsigned char *buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    struct pollfd p = {fd, POLLIN, 0};
    while (poll(&p, 1, 5) == 0) make_raw();
    ssize_t r = read(fd, buf + got, n - got);
    if (r <= 0) return -1;
    got += (size_t)r;
  }
  return 0;
}

static int write_all(int fd, const unsigned char *buf, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, buf, n);
    if (w <= 0) return -1;
    buf += w;
    n -= (size_t)w;
  }
  return 0;
}

static uint32_t le32(const unsigned char *p) {
  return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: pty_replay SCRIPT\n");
    return 2;
  }
  FILE *f = fopen(argv[1], "rb");
  if (!f) {
    perror(argv[1]);
    return 1;
  }
  static unsigned char script[1 << 20];
  size_t len = fread(script, 1, sizeof script, f);
  fclose(f);
  make_raw();
  unsigned char keys[4096];
  size_t at = 0;
  while (at + 8 <= len) {
    uint32_t nkeys = le32(script + at), nout = le32(script + at + 4);
    at += 8;
    if (nkeys > sizeof keys || at + nout > len) {
      fprintf(stderr, "pty_replay: bad script\n");
      return 1;
    }
    if (nkeys && read_all(0, keys, nkeys) != 0) return 1;
    /* The server sets the terminal's modes as it agrees options with the
     * caller, after the program has started: raw again, if it changed. */
    make_raw();
    if (write_all(1, script + at, nout) != 0) return 1;
    at += nout;
  }
  /* A telnet server ends the line as soon as its program ends and drops
   * the output it has not read yet: the program stays until the caller,
   * who has all of it then, hangs up. */
  while (read(0, keys, sizeof keys) > 0) {
  }
  return 0;
}

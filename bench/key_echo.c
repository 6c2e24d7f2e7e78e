/* The baseline's program behind a telnet server: it puts its terminal in
 * raw mode, writes a prompt and echoes every key the way a line editor
 * does (a backspace or DEL rubs out: backspace, blank, backspace; RETURN
 * starts a new line), each read's echo in one write, until the line ends.
 * The server sets the terminal's modes as it agrees options with the
 * caller, after the program has started: before each echo the terminal is
 * made raw again if it changed, so that it never echoes keys itself.
 *
 * Usage: key_echo [PROMPT] */
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "raw_terminal.h"

int main(int argc, char **argv) {
  const char *prompt = argc > 1 ? argv[1] : "Select: ";
  make_raw();
  if (write(1, prompt, strlen(prompt)) < 0) return 1;
  unsigned char in[256], out[3 * sizeof in];
  for (;;) {
    ssize_t r = read(0, in, sizeof in);
    if (r <= 0) return 0;
    make_raw();
    size_t n = 0;
    for (ssize_t i = 0; i < r; ++i) {
      if (in[i] == '\b' || in[i] == 127) {
        memcpy(out + n, "\b \b", 3);
        n += 3;
      } else if (in[i] == '\r') {
        memcpy(out + n, "\r\n", 2);
        n += 2;
      } else if (in[i] >= 32) {
        out[n++] = in[i];
      }
    }
    if (n && write(1, out, n) != (ssize_t)n) return 1;
  }
}

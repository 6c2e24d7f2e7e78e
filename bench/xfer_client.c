/* One caller's download through the front door on a loopback telnet line,
 * with a client that is never the slow end.
 *
 * Usage: xfer_client QOVNODE NODE_DIR DEST_DIR NAME [SPAN_FILE]
 *
 * Listens on a loopback port, starts QOVNODE in NODE_DIR on the accepted
 * socket (as inetd would), logs on as LOAD C1 with password PW, asks the
 * transfer door for NAME by ZMODEM and hands the line to the real rz in
 * DEST_DIR: the line's bytes telnet decoded (negotiations dropped, a doubled
 * IAC made one, CR NUL made CR while the door's side is not binary), rz's
 * answers with every IAC doubled. Runs of plain bytes are copied whole, so
 * the client costs a few memchr and memcpy calls per read. Waits for the
 * door's word that the download is complete, hangs up and waits for the
 * front door to end, so that the front door's CPU time (and that of every
 * process of the call) is counted with this process's. Exits 0 only when rz
 * and the door both report success.
 *
 * The download's time is from the connect to the sender's ZFIN header at the
 * caller's end, when every byte of the file has come: the end of the ZMODEM
 * session after it, the door's wait for a quiet line and the hang-up are
 * not part of it. (sz flushes its terminal as it ends, and the "OO" it wrote
 * last is lost whenever the front door has not read it yet: rz then waits
 * for the door's text, which follows the door's quiet wait.) With SPAN_FILE
 * the client writes that time there (nanoseconds); it tells every phase's
 * time on its error output. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DONT = 254, BINARY = 0 };
enum { CHUNK = 1 << 16, ROOM = 1 << 18 };

static void die(const char *what) {
  fprintf(stderr, "xfer_client: %s: %s\n", what, errno ? strerror(errno) : "failed");
  exit(1);
}

/* The telnet decoder: state 0 data, 1 after IAC, 2 the option of a
 * WILL/WONT/DO/DONT, 3 inside a subnegotiation, 4 IAC inside one. */
struct decoder {
  int state, verb, cr, door_binary;
};

/* Decodes n bytes of in onto out (room for n); returns the bytes written. */
static size_t decode(struct decoder *d, const unsigned char *in, size_t n, unsigned char *out) {
  size_t o = 0, i = 0;
  while (i < n) {
    if (d->state == 0) {
      if (d->cr && !d->door_binary) {
        d->cr = 0;
        if (in[i] == 0) {
          ++i;
          continue;
        }
      }
      const unsigned char *stop = memchr(in + i, IAC, n - i);
      size_t run = stop ? (size_t)(stop - (in + i)) : n - i;
      if (!d->door_binary) {
        /* A CR the door sends as CR NUL: copy up to each CR, then drop the NUL. */
        const unsigned char *cr = memchr(in + i, '\r', run);
        if (cr) run = (size_t)(cr - (in + i)) + 1, stop = NULL, d->cr = 1;
      }
      memcpy(out + o, in + i, run);
      o += run;
      i += run;
      if (stop) {
        d->state = 1;
        ++i;
      }
      continue;
    }
    unsigned char b = in[i++];
    switch (d->state) {
      case 1:
        if (b == IAC) {
          out[o++] = b;
          d->state = 0;
        } else if (b >= WILL && b <= DONT) {
          d->verb = b;
          d->state = 2;
        } else {
          d->state = b == SB ? 3 : 0;
        }
        break;
      case 2:
        if (b == BINARY && (d->verb == WILL || d->verb == WONT)) d->door_binary = d->verb == WILL;
        d->state = 0;
        break;
      case 3:
        if (b == IAC) d->state = 4;
        break;
      default:
        d->state = b == SE ? 0 : 3;
        break;
    }
  }
  return o;
}

/* Copies n bytes to out (room for 2n) with every IAC doubled. */
static size_t escape(const unsigned char *in, size_t n, unsigned char *out) {
  size_t o = 0;
  while (n > 0) {
    const unsigned char *stop = memchr(in, IAC, n);
    size_t run = stop ? (size_t)(stop - in) + 1 : n;
    memcpy(out + o, in, run);
    o += run;
    if (stop) out[o++] = IAC;
    in += run;
    n -= run;
  }
  return o;
}

static void write_all(int fd, const void *buf, size_t n) {
  const char *p = buf;
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      struct pollfd q = {fd, POLLOUT, 0};
      poll(&q, 1, -1);
      continue;
    }
    if (w <= 0) die("write");
    p += w;
    n -= (size_t)w;
  }
}

static int line = -1;
static struct decoder dec;
static unsigned char text[ROOM]; /* decoded door text, not yet matched */
static size_t text_len;

/* Reads the line until marker has come; drops the text up to its end. */
static void wait_for(const char *marker) {
  size_t m = strlen(marker);
  for (;;) {
    unsigned char *at = memmem(text, text_len, marker, m);
    if (at) {
      size_t end = (size_t)(at - text) + m;
      memmove(text, text + end, text_len - end);
      text_len -= end;
      return;
    }
    if (text_len > ROOM - CHUNK) { /* keep the tail a marker may start in */
      memmove(text, text + text_len - 256, 256);
      text_len = 256;
    }
    unsigned char buf[CHUNK];
    ssize_t n = read(line, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fprintf(stderr, "xfer_client: the front door hung up before \"%s\"\n", marker);
      exit(1);
    }
    text_len += decode(&dec, buf, (size_t)n, text + text_len);
  }
}

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void say(const char *s) { write_all(line, s, strlen(s)); }

static pid_t start(char *const argv[], const char *dir, int in, int out) {
  pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(null, 2);
    if (chdir(dir) != 0) _exit(126);
    static char *env[] = {"PATH=/usr/bin:/bin", NULL};
    execve(argv[0], argv, env);
    execvpe(argv[0], argv, env);
    _exit(127);
  }
  return pid;
}

int main(int argc, char **argv) {
  if (argc != 5 && argc != 6) {
    fprintf(stderr, "usage: xfer_client QOVNODE NODE_DIR DEST_DIR NAME [SPAN_FILE]\n");
    return 2;
  }
  long long started = now_ns();
  signal(SIGPIPE, SIG_IGN);
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in a = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  socklen_t alen = sizeof a;
  if (listener < 0 || bind(listener, (struct sockaddr *)&a, sizeof a) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, (struct sockaddr *)&a, &alen) != 0)
    die("listen");
  line = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (line < 0 || connect(line, (struct sockaddr *)&a, sizeof a) != 0) die("connect");
  int door_end = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
  if (door_end < 0) die("accept");
  close(listener);
  char *node_argv[] = {argv[1], NULL};
  pid_t node = start(node_argv, argv[2], door_end, door_end);
  close(door_end);
  int on = 1;
  setsockopt(line, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  /* Echo and suppress go-ahead taken, binary both ways, no window size. */
  static const unsigned char agreement[] = {IAC, 253, 1, IAC, 253, 3, IAC, 251, 3,
                                            IAC, 251, 0, IAC, 253, 0, IAC, 252, 31};
  write_all(line, agreement, sizeof agreement);
  wait_for("\x1b[6n");
  say("\x1b[1;2R");
  char name_line[300];
  snprintf(name_line, sizeof name_line, "%s\r", argv[4]);
  const char *script[][2] = {{"ANSI colours? [Y/n] ", "n"}, {"Your first name: ", "load\r"},
                             {"Your last name: ", "c1\r"},   {"Password: ", "PW\r"},
                             {"T - Transfer files", "T"},    {"TRANSFER:", "D"},
                             {"allowed): ", name_line},      {"[Z]: ", "Z"},
                             {"Y/N", "Y"}};
  for (size_t i = 0; i < sizeof script / sizeof script[0]; ++i) {
    wait_for(script[i][0]);
    say(script[i][1]);
  }
  wait_for("Ctrl-X cancels.");
  long long asked = now_ns(), zfin_at = 0;

  int to_rz[2], from_rz[2];
  if (pipe2(to_rz, O_CLOEXEC) != 0 || pipe2(from_rz, O_CLOEXEC) != 0) die("pipe");
  char *rz_argv[] = {"/usr/bin/rz", "--binary", "--overwrite", "--keep-uppercase", NULL};
  pid_t rz = start(rz_argv, argv[3], to_rz[0], from_rz[1]);
  close(to_rz[0]);
  close(from_rz[1]);
  fcntl(to_rz[1], F_SETFL, O_NONBLOCK);

  /* The line's data for rz waits in pending; what follows the session's end
   * is the door's text again. A sender that has sent its ZFIN header may end
   * without the "OO" that closes the session, and the door's text follows at
   * once: the client then gives rz an "OO" of its own. */
  static unsigned char pending[ROOM], raw[CHUNK], coded[2 * CHUNK];
  size_t pend_at = 0, pend_len = 0;
  memcpy(pending, text, text_len);
  pend_len = text_len;
  text_len = 0;
  size_t scanned = 0; /* pending bytes looked at for the ZFIN header */
  unsigned char tail[3];
  size_t tail_len = 0;
  int zfin = 0, closed = 0, rz_open = 1, line_open = 1;
  while (rz_open) {
    if (!closed && pend_len > scanned) {
      unsigned char *base = pending + pend_at;
      if (!zfin) {
        /* The header may start in bytes rz has had already: the last three
         * looked at are kept for that. */
        unsigned char joint[6];
        size_t add = pend_len - scanned < 3 ? pend_len - scanned : 3;
        memcpy(joint, tail, tail_len);
        memcpy(joint + tail_len, base + scanned, add);
        unsigned char *at = memmem(base + scanned, pend_len - scanned, "\x18" "B08", 4);
        if (memmem(joint, tail_len + add, "\x18" "B08", 4)) {
          zfin = 1;
        } else if (at) {
          zfin = 1;
          scanned = (size_t)(at - base);
        } else {
          size_t all = tail_len + (pend_len - scanned);
          if (all <= 3) {
            memcpy(tail + tail_len, base + scanned, pend_len - scanned);
            tail_len = all;
          } else if (pend_len - scanned >= 3) {
            memcpy(tail, base + pend_len - 3, 3);
            tail_len = 3;
          } else {
            memcpy(joint, tail, tail_len);
            memcpy(joint + tail_len, base + scanned, pend_len - scanned);
            memcpy(tail, joint + all - 3, 3);
            tail_len = 3;
          }
          scanned = pend_len;
        }
      }
      if (zfin == 1) {
        /* The header runs to its line end. */
        unsigned char *end = memchr(base + scanned, 0x8a, pend_len - scanned);
        if (!end) end = memchr(base + scanned, '\n', pend_len - scanned);
        scanned = end ? (size_t)(end - base) + 1 : pend_len;
        if (end) zfin = 2, zfin_at = now_ns();
      }
      if (zfin == 2 && pend_len > scanned) {
        unsigned char *rest = base + scanned;
        size_t rest_len = pend_len - scanned;
        size_t skip = rest_len >= 2 && rest[0] == 'O' && rest[1] == 'O' ? 2 : 0;
        memcpy(text, rest + skip, rest_len - skip);
        text_len = rest_len - skip;
        memcpy(rest, "OO", 2);
        pend_len = scanned + 2;
        scanned = pend_len;
        closed = 1;
      }
    }
    if (closed && text_len > ROOM - CHUNK) text_len = 0; /* no marker is that far off */
    size_t for_rz = closed ? pend_len : scanned;
    struct pollfd p[3];
    int np = 0, pl = -1, pr, pw = -1;
    if (line_open && pend_at + pend_len <= ROOM - CHUNK) p[pl = np++] = (struct pollfd){line, POLLIN, 0};
    p[pr = np++] = (struct pollfd){from_rz[0], POLLIN, 0};
    if (for_rz > 0) p[pw = np++] = (struct pollfd){to_rz[1], POLLOUT, 0};
    if (poll(p, (nfds_t)np, -1) < 0) {
      if (errno == EINTR) continue;
      die("poll");
    }
    if (pw >= 0 && p[pw].revents) {
      ssize_t n = write(to_rz[1], pending + pend_at, for_rz);
      if (n > 0) {
        pend_at += (size_t)n;
        pend_len -= (size_t)n;
        scanned -= (size_t)n;
        if (pend_len == 0) pend_at = 0;
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        pend_len = scanned = 0; /* rz has gone */
      }
    }
    if (pend_at > ROOM / 2) {
      memmove(pending, pending + pend_at, pend_len);
      pend_at = 0;
    }
    if (p[pr].revents) {
      ssize_t n = read(from_rz[0], raw, sizeof raw);
      if (n > 0) {
        write_all(line, coded, escape(raw, (size_t)n, coded));
      } else if (n == 0 || errno != EINTR) {
        rz_open = 0;
      }
    }
    if (pl >= 0 && p[pl].revents) {
      ssize_t n = read(line, raw, sizeof raw);
      if (n > 0) {
        size_t got = decode(&dec, raw, (size_t)n, closed ? text + text_len : pending + pend_at + pend_len);
        if (closed) text_len += got;
        else pend_len += got;
      } else if (n == 0 || errno != EINTR) {
        line_open = 0;
      }
    }
  }
  close(to_rz[1]);
  close(from_rz[0]);
  int status = 0;
  waitpid(rz, &status, 0);
  long long received = now_ns();
  int rz_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!line_open) {
    fprintf(stderr, "xfer_client: the front door hung up during the transfer\n");
    return 1;
  }
  wait_for("The download is complete.");
  long long told = now_ns();
  close(line);
  waitpid(node, &status, 0);
  long long ended = now_ns();
  fprintf(stderr,
          "xfer_client: logon %.1f ms, transfer %.1f ms, session end %.1f ms, to the door's word %.1f ms, "
          "to the call's end %.1f ms\n",
          (asked - started) / 1e6, (zfin_at - asked) / 1e6, (received - zfin_at) / 1e6, (told - received) / 1e6,
          (ended - told) / 1e6);
  if (!rz_ok || !zfin_at) {
    fprintf(stderr, "xfer_client: rz failed\n");
    return 1;
  }
  if (argc == 6) {
    FILE *f = fopen(argv[5], "w");
    if (!f || fprintf(f, "%lld\n", zfin_at - started) < 0 || fclose(f) != 0) die(argv[5]);
  }
  return 0;
}

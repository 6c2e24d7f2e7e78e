/* Many telnet callers at once on one loopback port, driven from one
 * process with epoll, so that a thousand callers cost the load little.
 *
 * Every caller follows a short script: it waits for a text, answers, waits
 * for the next, and so on up to the last text (its prompt). The telnet
 * options the server offers are answered as a plain client would: the echo
 * and go-ahead suppression taken, everything else refused. A caller that
 * sees the busy text instead is counted as turned away. When every caller
 * is at its prompt or turned away, the line "ready CALLERS AWAY" is written
 * and a line is read from standard input (the memory of the board is taken
 * meanwhile). Then each caller at its prompt types KEYS keys, an "a" and a
 * backspace by turns, one every GAP milliseconds, the callers' keys spread
 * evenly over the gap, and times each key from its write to the end of its
 * echo ("a", or backspace, blank, backspace). The next line gives the
 * figures, with the bytes that came beside the echoes (a terminal that
 * echoes as well as the program would show there); the exit status is 1
 * when any caller failed or such bytes came. The callers hang up when a
 * further line is read from standard input.
 *
 * Usage: key_load [-k KEYS] [-g GAP_MS] [-o OPENING] [-m TYPISTS] [-b BUSY]
 *                 PORT CALLERS EXPECT SEND [EXPECT SEND]... PROMPT
 * Texts take \r \n \e \b \0 \\ and \xNN, and %d for the caller's number
 * (from 1). OPENING callers at most are logging on at once (32); TYPISTS
 * callers at most type, the others hang up at their prompt (all). */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

enum { IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240 };
enum { OPT_ECHO = 1, OPT_SGA = 3 };
enum { T_DATA, T_IAC, T_OPT, T_SB, T_SB_IAC };
enum { C_IDLE, C_OPENING, C_LOGON, C_READY, C_TYPING, C_DONE, C_AWAY, C_FAILED };

#define PATIENCE_MS 60000
#define ROOM 65536

struct text {
  unsigned char *b;
  size_t n;
};

struct caller {
  int fd, number, state, step;
  int tstate, tcmd;
  unsigned char *buf;
  size_t len;
  int keys_left;
  int next_key_bs;
  uint64_t sent_at, due;
};

static struct text *script;
static int script_len; /* expect, send, ..., prompt */
static struct text busy;
static struct caller *callers;
static int ncallers, opening_max = 32, keys = 20, gap_ms = 100, typists = -1;
static int port, epfd;
static uint32_t *latencies;
static size_t nlatencies;
static size_t extra; /* bytes that came beside the echoes: a second echo, for one */
static int *due_queue;
static size_t q_head, q_tail;

static uint64_t now_us(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000u + (uint64_t)ts.tv_nsec / 1000u;
}

static double cpu_seconds(void) {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + (double)ru.ru_stime.tv_sec +
         ru.ru_stime.tv_usec / 1e6;
}

static int hexval(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* A text of the command line with its escapes taken; %d stays for later. */
static struct text unescape(const char *s) {
  struct text t;
  t.b = malloc(strlen(s) + 1);
  t.n = 0;
  for (; *s; ++s) {
    if (*s != '\\' || !s[1]) {
      t.b[t.n++] = (unsigned char)*s;
      continue;
    }
    ++s;
    switch (*s) {
      case 'r': t.b[t.n++] = '\r'; break;
      case 'n': t.b[t.n++] = '\n'; break;
      case 'e': t.b[t.n++] = 27; break;
      case 'b': t.b[t.n++] = '\b'; break;
      case '0': t.b[t.n++] = 0; break;
      case 'x':
        if (hexval(s[1]) >= 0 && hexval(s[2]) >= 0) {
          t.b[t.n++] = (unsigned char)(hexval(s[1]) * 16 + hexval(s[2]));
          s += 2;
          break;
        }
        /* fall through */
      default: t.b[t.n++] = (unsigned char)*s; break;
    }
  }
  return t;
}

/* A script text for one caller: %d becomes its number. */
static size_t expand(const struct text *t, int number, unsigned char *out, size_t room) {
  size_t n = 0;
  for (size_t i = 0; i < t->n && n + 12 < room; ++i) {
    if (t->b[i] == '%' && i + 1 < t->n && t->b[i + 1] == 'd') {
      n += (size_t)snprintf((char *)out + n, room - n, "%d", number);
      ++i;
    } else {
      out[n++] = t->b[i];
    }
  }
  return n;
}

static int opening;

static void fail(struct caller *c, const char *why) {
  static int told;
  if (c->state == C_FAILED) return;
  if (c->state == C_LOGON) --opening;
  /* The first few say why; the count says how many. */
  if (told++ < 5) fprintf(stderr, "key_load: caller %d (step %d): %s\n", c->number, c->step, why);
  if (c->fd >= 0) close(c->fd);
  c->fd = -1;
  c->state = C_FAILED;
}

static void put(struct caller *c, const unsigned char *b, size_t n) {
  while (n > 0) {
    ssize_t w = write(c->fd, b, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      fail(c, "cannot write to the line");
      return;
    }
    b += w;
    n -= (size_t)w;
  }
}

static void answer(struct caller *c, int verb, int opt) {
  unsigned char a[3] = {IAC, 0, (unsigned char)opt};
  if (verb == WILL) a[1] = (opt == OPT_ECHO || opt == OPT_SGA) ? DO : DONT;
  else if (verb == DO) a[1] = (opt == OPT_SGA) ? WILL : WONT;
  else return; /* WONT and DONT need no answer */
  put(c, a, 3);
}

/* Takes the telnet commands out of what came in; the data stays in buf. */
static void take_in(struct caller *c, const unsigned char *in, size_t n) {
  for (size_t i = 0; i < n && c->state != C_FAILED; ++i) {
    unsigned char b = in[i];
    switch (c->tstate) {
      case T_DATA:
        if (b == IAC) {
          c->tstate = T_IAC;
        } else if (c->len < ROOM) {
          c->buf[c->len++] = b;
        } else { /* nothing awaited is this long: keep the last part only */
          memmove(c->buf, c->buf + ROOM / 2, ROOM / 2);
          c->len = ROOM / 2;
          c->buf[c->len++] = b;
        }
        break;
      case T_IAC:
        if (b == IAC) {
          c->tstate = T_DATA;
          if (c->len < ROOM) c->buf[c->len++] = b;
        } else if (b >= WILL && b <= DONT) {
          c->tcmd = b;
          c->tstate = T_OPT;
        } else if (b == SB) {
          c->tstate = T_SB;
        } else {
          c->tstate = T_DATA;
        }
        break;
      case T_OPT:
        answer(c, c->tcmd, b);
        c->tstate = T_DATA;
        break;
      case T_SB: if (b == IAC) c->tstate = T_SB_IAC; break;
      case T_SB_IAC: c->tstate = b == SE ? T_DATA : T_SB; break;
    }
  }
}

static void open_one(struct caller *c) {
  struct sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  c->fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c->fd < 0) {
    fail(c, strerror(errno));
    return;
  }
  int one = 1;
  setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(c->fd, (struct sockaddr *)&a, sizeof a) != 0) {
    fail(c, strerror(errno));
    return;
  }
  fcntl(c->fd, F_SETFL, fcntl(c->fd, F_GETFL) | O_NONBLOCK);
  struct epoll_event ev = {.events = EPOLLIN | EPOLLRDHUP, .data.ptr = c};
  epoll_ctl(epfd, EPOLL_CTL_ADD, c->fd, &ev);
  c->state = C_LOGON;
  ++opening;
}

static int next_idle;

static void open_more(void) {
  while (next_idle < ncallers && opening < opening_max) open_one(&callers[next_idle++]);
}

static void settle(struct caller *c, int state) {
  --opening;
  c->state = state;
  if (state == C_AWAY && c->fd >= 0) {
    close(c->fd);
    c->fd = -1;
  }
}

/* The logon's progress on what has come in so far. */
static void logon(struct caller *c) {
  unsigned char want[4096];
  while (c->state == C_LOGON) {
    size_t n = expand(&script[c->step], c->number, want, sizeof want);
    unsigned char *at = memmem(c->buf, c->len, want, n);
    if (!at) {
      if (busy.n && memmem(c->buf, c->len, busy.b, busy.n)) settle(c, C_AWAY);
      return;
    }
    size_t rest = c->len - (size_t)(at + n - c->buf);
    memmove(c->buf, at + n, rest);
    c->len = rest;
    if (c->step == script_len - 1) {
      settle(c, C_READY);
      return;
    }
    n = expand(&script[c->step + 1], c->number, want, sizeof want);
    put(c, want, n);
    c->step += 2;
  }
}

static void send_key(struct caller *c) {
  unsigned char key = c->next_key_bs ? '\b' : 'a';
  extra += c->len;
  c->len = 0;
  c->sent_at = now_us();
  put(c, &key, 1);
}

static int typing_left;

/* The echo of the key last sent, once it is whole. */
static void echo(struct caller *c) {
  static const unsigned char rubout[3] = {'\b', ' ', '\b'};
  const unsigned char *want = c->next_key_bs ? rubout : (const unsigned char *)"a";
  size_t n = c->next_key_bs ? 3 : 1;
  if (!c->sent_at || !memmem(c->buf, c->len, want, n)) return;
  uint64_t t = now_us();
  latencies[nlatencies++] = (uint32_t)(t - c->sent_at);
  extra += c->len - n;
  c->sent_at = 0;
  c->len = 0;
  c->next_key_bs = !c->next_key_bs;
  if (--c->keys_left == 0) {
    c->state = C_DONE;
    --typing_left;
    return;
  }
  c->due = t + (uint64_t)gap_ms * 1000u;
  due_queue[q_tail++ % (size_t)ncallers] = (int)(c - callers);
}

static void on_input(struct caller *c) {
  unsigned char in[8192];
  for (;;) {
    ssize_t r = read(c->fd, in, sizeof in);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) return;
    if (r <= 0) {
      if (c->state == C_LOGON && busy.n && memmem(c->buf, c->len, busy.b, busy.n)) {
        settle(c, C_AWAY);
      } else {
        fail(c, r == 0 ? "the line ended" : strerror(errno));
      }
      return;
    }
    take_in(c, in, (size_t)r);
    if (c->state == C_LOGON) logon(c);
    else if (c->state == C_TYPING) echo(c);
    if ((size_t)r < sizeof in) return;
  }
}

static int cmp_u32(const void *a, const void *b) {
  uint32_t x = *(const uint32_t *)a, y = *(const uint32_t *)b;
  return x < y ? -1 : x > y;
}

static int count(int state) {
  int n = 0;
  for (int i = 0; i < ncallers; ++i) n += callers[i].state == state;
  return n;
}

/* Runs the loop until done() holds or nothing happens for the patience. */
static int run_until(int (*done)(void)) {
  struct epoll_event evs[256];
  uint64_t last = now_us();
  while (!done()) {
    int timeout = 1000;
    if (q_head != q_tail) {
      uint64_t due = callers[due_queue[q_head % (size_t)ncallers]].due, t = now_us();
      timeout = due <= t ? 0 : (int)((due - t + 999) / 1000);
    }
    int n = epoll_wait(epfd, evs, 256, timeout);
    if (n < 0 && errno != EINTR) return -1;
    uint64_t t = now_us();
    for (int i = 0; i < n; ++i) {
      struct caller *c = evs[i].data.ptr;
      if (c->fd >= 0) on_input(c);
    }
    while (q_head != q_tail) {
      struct caller *c = &callers[due_queue[q_head % (size_t)ncallers]];
      if (c->due > t) break;
      ++q_head;
      if (c->state == C_TYPING) send_key(c);
    }
    open_more();
    if (n > 0 || q_head != q_tail) last = t;
    if (t - last > (uint64_t)PATIENCE_MS * 1000u) return -1;
  }
  return 0;
}

static int all_seated(void) { return next_idle == ncallers && opening == 0; }
static int all_typed(void) { return typing_left == 0; }

int main(int argc, char **argv) {
  int opt;
  while ((opt = getopt(argc, argv, "k:g:o:m:b:")) != -1) {
    switch (opt) {
      case 'k': keys = atoi(optarg); break;
      case 'g': gap_ms = atoi(optarg); break;
      case 'o': opening_max = atoi(optarg); break;
      case 'm': typists = atoi(optarg); break;
      case 'b': busy = unescape(optarg); break;
      default: return 2;
    }
  }
  if (argc - optind < 3 || (argc - optind - 2) % 2 == 0 || keys < 1 || gap_ms < 0 || opening_max < 1) {
    fprintf(stderr, "usage: key_load [-k KEYS] [-g GAP_MS] [-o OPENING] [-m TYPISTS] [-b BUSY] "
                    "PORT CALLERS EXPECT SEND [EXPECT SEND]... PROMPT\n");
    return 2;
  }
  port = atoi(argv[optind]);
  ncallers = atoi(argv[optind + 1]);
  script_len = argc - optind - 2;
  script = calloc((size_t)script_len, sizeof *script);
  for (int i = 0; i < script_len; ++i) script[i] = unescape(argv[optind + 2 + i]);

  struct rlimit rl;
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
  epfd = epoll_create1(EPOLL_CLOEXEC);
  callers = calloc((size_t)ncallers, sizeof *callers);
  latencies = calloc((size_t)ncallers * (size_t)keys + 1, sizeof *latencies);
  due_queue = calloc((size_t)ncallers, sizeof *due_queue);
  for (int i = 0; i < ncallers; ++i) {
    callers[i].fd = -1;
    callers[i].number = i + 1;
    callers[i].buf = malloc(ROOM);
  }

  uint64_t started = now_us();
  open_more();
  if (run_until(all_seated) != 0) {
    for (int i = 0; i < ncallers; ++i)
      if (callers[i].state == C_LOGON || callers[i].state == C_IDLE) fail(&callers[i], "no prompt in time");
  }
  double logon_s = (double)(now_us() - started) / 1e6;
  int away = count(C_AWAY);
  /* Callers past the typists' number hang up at their prompt. */
  int seated = 0;
  for (int i = 0; i < ncallers; ++i) {
    struct caller *c = &callers[i];
    if (c->state != C_READY) continue;
    if (typists >= 0 && seated >= typists) {
      close(c->fd);
      c->fd = -1;
      c->state = C_AWAY;
      ++away;
      continue;
    }
    ++seated;
  }
  printf("ready %d %d\n", seated, away);
  fflush(stdout);
  char line[64];
  if (!fgets(line, sizeof line, stdin)) return 2;

  double cpu_before = cpu_seconds();
  uint64_t go = now_us();
  int k = 0;
  for (int i = 0; i < ncallers; ++i) {
    struct caller *c = &callers[i];
    if (c->state != C_READY) continue;
    c->state = C_TYPING;
    c->len = 0; /* what came after the prompt is the logon's */
    c->keys_left = keys;
    c->due = go + (uint64_t)gap_ms * 1000u * (uint64_t)k++ / (uint64_t)(seated ? seated : 1);
    due_queue[q_tail++ % (size_t)ncallers] = i;
    ++typing_left;
  }
  if (run_until(all_typed) != 0) {
    for (int i = 0; i < ncallers; ++i)
      if (callers[i].state == C_TYPING) fail(&callers[i], "a key's echo did not come");
  }
  double typing_s = (double)(now_us() - go) / 1e6;
  double own_cpu = cpu_seconds() - cpu_before;

  qsort(latencies, nlatencies, sizeof *latencies, cmp_u32);
  double p50 = 0, p99 = 0, max = 0;
  if (nlatencies) {
    p50 = latencies[nlatencies / 2] / 1000.0;
    p99 = latencies[(nlatencies * 99) / 100 < nlatencies ? (nlatencies * 99) / 100 : nlatencies - 1] / 1000.0;
    max = latencies[nlatencies - 1] / 1000.0;
  }
  int failed = count(C_FAILED);
  printf("callers %d typed %d away %d failed %d extra %zu keys %zu p50 %.3f p99 %.3f max %.3f ms "
         "logon %.2f s typing %.2f s own_cpu %.3f s\n",
         ncallers, seated, away, failed, extra, nlatencies, p50, p99, max, logon_s, typing_s, own_cpu);
  fflush(stdout);
  /* The callers hang up when the driver has taken the board's figures. */
  if (!fgets(line, sizeof line, stdin)) line[0] = 0;
  for (int i = 0; i < ncallers; ++i)
    if (callers[i].fd >= 0) close(callers[i].fd);
  return failed || extra ? 1 : 0;
}

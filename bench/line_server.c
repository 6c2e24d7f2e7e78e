/* A loopback listener in the way inetd serves a line: every connection gets
 * a process of its own, started on the accepted socket (standard input,
 * output and error), with TCP_NODELAY set on it. The port it listens on is
 * written to PORT_FILE once it listens. It runs until it is killed; the
 * calls it started end with their callers.
 *
 * Usage: line_server PORT_FILE PROGRAM [ARG...] */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: line_server PORT_FILE PROGRAM [ARG...]\n");
    return 2;
  }
  signal(SIGCHLD, SIG_IGN); /* no zombies: nobody waits for the calls */
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in addr;
  memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || bind(listener, (struct sockaddr *)&addr, sizeof addr) != 0 ||
      listen(listener, 1024) != 0 || getsockname(listener, (struct sockaddr *)&addr, &len) != 0) {
    perror("line_server: cannot listen");
    return 1;
  }
  char tmp[4096];
  snprintf(tmp, sizeof tmp, "%s.tmp", argv[1]);
  FILE *f = fopen(tmp, "w");
  if (!f || fprintf(f, "%d\n", ntohs(addr.sin_port)) < 0 || fclose(f) != 0 || rename(tmp, argv[1]) != 0) {
    perror(argv[1]);
    return 1;
  }
  for (;;) {
    int line = accept(listener, NULL, NULL);
    if (line < 0) continue;
    int on = 1;
    setsockopt(line, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    pid_t pid = fork();
    if (pid == 0) {
      signal(SIGCHLD, SIG_DFL);
      dup2(line, 0);
      dup2(line, 1);
      dup2(line, 2);
      if (line > 2) close(line);
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    close(line);
  }
}

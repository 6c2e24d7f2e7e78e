/*
 * Runs a file-transfer tool as a child process and shuttles bytes between it and a line, which may
 * be a socket or a terminal. What the line sends is decoded and queued in forTool for the tool's
 * input; what the tool writes is escaped and sent back to the line. Both directions are also
 * watched for the end of a ZMODEM session, after which line bytes go to the screen text instead of
 * the tool. The child is reaped before the result is returned.
 */
#include "transfer/telnet_transfer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qov::test {
namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;

// Telnet bytes from the front door into data, negotiations dropped (the
// client has answered them all at the start).
class Decoder {
 public:
  explicit Decoder(bool telnet) : telnet_(telnet) {}
  // Appends to data without clearing it. The state survives between calls, so a command split over
  // two reads is still dropped whole.
  void Feed(const char* bytes, std::size_t n, std::string& data) {
    if (!telnet_) {
      data.append(bytes, n);
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      auto b = static_cast<unsigned char>(bytes[i]);
      switch (state_) {
        case 0:
          if (b == kIac) state_ = 1;
          else data += static_cast<char>(b);
          break;
        case 1:
          // A doubled 255 stands for one data byte 255, while 255 251 1 is an option command and
          // yields nothing.
          if (b == kIac) { data += static_cast<char>(b); state_ = 0; }
          else if (b >= kWill && b <= kDont) state_ = 2;
          else if (b == kSb) state_ = 3;
          else state_ = 0;
          break;
        case 2: state_ = 0; break;
        case 3: if (b == kIac) state_ = 4; break;
        // Only 255 240 closes a subnegotiation; after any other pair the skipping goes on.
        case 4: state_ = b == kSe ? 0 : 3; break;
      }
    }
  }

 private:
  bool telnet_;
  // 0 is plain data, 1 follows an IAC, 2 awaits the option byte, 3 is inside a subnegotiation and
  // 4 follows an IAC in there.
  int state_ = 0;
};

std::string Escaped(const char* bytes, std::size_t n, bool telnet) {
  if (!telnet) return std::string(bytes, n);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += bytes[i];
    if (static_cast<unsigned char>(bytes[i]) == kIac) out += bytes[i];
  }
  return out;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    // A terminal's master side is no socket, so send fails on it and plain write takes over.
    if (n < 0 && errno == ENOTSOCK) n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 1000);
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string TelnetAgreement() {
  const unsigned char bytes[] = {kIac, 253, 1,  kIac, 253, 3, kIac, 251, 3,
                                 kIac, 251, 0,  kIac, 253, 0, kIac, 252, 31};
  // The length is given because the bytes include option 0, where a C string would end.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TransferEnd RunOverTelnet(int line, const TransferRun& run) {
  // The tool's pipe is written with plain write, so a tool that has exited would otherwise end
  // this process by signal.
  signal(SIGPIPE, SIG_IGN);
  TransferEnd end;
  int toTool[2], fromTool[2];
  // Close-on-exec keeps the tool from holding the write end of its own input, which would hide the
  // end of file from it. The dup2 copies lose the flag and stay open.
  if (pipe2(toTool, O_CLOEXEC) != 0 || pipe2(fromTool, O_CLOEXEC) != 0) return end;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(toTool[0], 0);
    dup2(fromTool[1], 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(run.dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : run.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(toTool[0]);
  close(fromTool[1]);
  // A blocking write to a tool busy sending would stop the loop from draining its output, and both
  // would wait forever.
  fcntl(toTool[1], F_SETFL, O_NONBLOCK);
  Decoder decoder(run.telnet);
  std::string forTool;
  // The end of a ZMODEM session. A sender that has sent its ZFIN header may
  // end without the "OO" that closes the session, and the door's text
  // follows at once: the client closes the session for its tool (an "OO"
  // of its own when none came) and keeps what follows as the door's. The
  // same once its own tool has said "OO" after a ZFIN.
  std::string lineTail, toolTail, lineAfterZfin;
  bool lineZfin = false, toolZfin = false, closed = false;
  auto fromLine = [&](const char* bytes, std::size_t n) {
    std::string data;
    decoder.Feed(bytes, n, data);
    if (closed) {
      end.screen += data;
      return;
    }
    if (!lineZfin) {
      // The last four bytes of earlier reads are searched too, so a marker cut as "\x18B0" and "8"
      // is found.
      std::size_t at = (lineTail + data).find("\x18" "B08");
      if (at == std::string::npos) {
        forTool += data;
        lineTail = (lineTail + data).substr(std::max<std::size_t>(lineTail.size() + data.size(), 4) - 4);
        return;
      }
      lineZfin = true;
      // The header runs to its line end.
      std::size_t from = at >= lineTail.size() ? at - lineTail.size() : 0;
      std::size_t stop = data.find('\x8a', from);
      if (stop == std::string::npos) stop = data.find('\n', from);
      if (stop == std::string::npos) {
        forTool += data;
        return;
      }
      forTool += data.substr(0, stop + 1);
      data.erase(0, stop + 1);
    }
    data = lineAfterZfin + data;
    lineAfterZfin.clear();
    if (data.empty()) return;
    if (data == "O") {  // the rest of "OO" may come in the next read
      lineAfterZfin = data;
      return;
    }
    forTool += "OO";
    // "OOMenu" sets the flag and leaves "Menu" for the screen; "Menu" alone goes there whole.
    end.lineSaidOver = data.compare(0, 2, "OO") == 0;
    end.screen += end.lineSaidOver ? data.substr(2) : data;
    closed = true;
  };
  auto toolSent = [&](const char* bytes, std::size_t n) {
    toolTail.append(bytes, n);
    if (!toolZfin && toolTail.find("\x18" "B08") != std::string::npos) {
      toolZfin = true;
      toolTail.erase(0, toolTail.find("\x18" "B08") + 4);
    }
    if (toolZfin && toolTail.find("OO") != std::string::npos) closed = true;
    // Eight bytes are enough to catch either marker across two reads.
    if (toolTail.size() > 8) toolTail.erase(0, toolTail.size() - 8);
  };
  fromLine(run.pending.data(), run.pending.size());
  long long exchanged = 0;
  bool toolOpen = true;
  while (toolOpen) {
    // Asked before each poll, so an idle line still gets it about once a second.
    if (run.stopAt && run.stopAt(exchanged)) {
      kill(pid, SIGKILL);
      end.stopped = true;
      if (run.hangUp) {
        shutdown(line, SHUT_RDWR);
      } else {
        (void)WriteAll(line, std::string(8, '\x18') + std::string(8, '\b'));
      }
      break;
    }
    std::vector<pollfd> p = {{line, POLLIN, 0}, {fromTool[0], POLLIN, 0}};
    // An empty pipe is nearly always writable, so it is polled only with bytes waiting; otherwise
    // the loop would spin.
    if (!forTool.empty()) p.push_back({toTool[1], POLLOUT, 0});
    if (poll(p.data(), p.size(), 1000) < 0 && errno != EINTR) break;
    char buf[65536];
    if (p[0].revents) {
      ssize_t n = read(line, buf, sizeof buf);
      if (n <= 0) break;  // the front door hung up
      fromLine(buf, static_cast<std::size_t>(n));
    }
    if (p[1].revents) {
      ssize_t n = read(fromTool[0], buf, sizeof buf);
      if (n <= 0) {
        toolOpen = false;
      } else {
        exchanged += n;
        toolSent(buf, static_cast<std::size_t>(n));
        if (!WriteAll(line, Escaped(buf, static_cast<std::size_t>(n), run.telnet))) break;
      }
    }
    if (p.size() > 2 && p[2].revents) {
      ssize_t n = write(toTool[1], forTool.data(), forTool.size());
      if (n > 0) {
        exchanged += n;
        forTool.erase(0, static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EAGAIN) {
        end.screen += forTool;  // the tool has gone: the rest is the door's
        forTool.clear();
      }
    }
  }
  // Closed before waitpid, so a tool still reading sees the end of its input.
  close(toTool[1]);
  close(fromTool[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool stopped with SIGKILL gives 128 + 9 = 137.
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  end.screen += forTool;
  return end;
}

}  // namespace qov::test

// A small real board for the front door's tests with real clients: the
// menu shell with the file finder as a door, the host files in host/, the
// node's configuration in node/, where the supervisor starts qovnode.
#pragma once

#include <string>
#include <vector>

#include "harness/board.h"
#include "node/node_board.h"
#include "reliability/sweep_scenarios.h"

namespace qov::test {

// A line typed in the terminal, RETURN at its end.
inline void TypeLine(TmuxSession& t, const std::string& text) {
  t.SendText(text);
  t.SendKeys({"Enter"});
}

// The first steps of a logon in a real terminal: the colour question (the
// terminal answered the cursor question, so colour is the offered default)
// and the caller's name.
inline bool GiveName(TmuxSession& t, const std::string& colourKey, const std::string& first,
                     const std::string& last) {
  if (!t.WaitFor("ANSI colours? [Y/n]", kPatienceMs)) return false;
  t.SendText(colourKey);
  if (!t.WaitFor("Your first name:")) return false;
  TypeLine(t, first);
  if (!t.WaitFor("Your last name:")) return false;
  TypeLine(t, last);
  return true;
}

// A whole logon of a known caller, up to the shell's menu.
inline bool LogOnInTerminal(TmuxSession& t, const std::string& colourKey, const std::string& first,
                            const std::string& last, const std::string& password) {
  if (!GiveName(t, colourKey, first, last) || !t.WaitFor("Password:")) return false;
  TypeLine(t, password);
  return t.WaitFor("F - Find files");
}

struct LineBoard {
  Board b;
  explicit LineBoard(int nodes = 4, const std::string& idle = "5") {
    for (const char* d : {"host", "host/LOGS", "host/OUT", "node", "board", "board/doors", "files"}) {
      b.MakeDir(d);
    }
    b.WriteText("node/QOVNODE.CNF",
                {"HOSTMAIN: " + b.Path("host"), "LOGDIR: " + b.Path("host/LOGS"),
                 "BOARD: " + b.Path("board"), "SHELL: " + BinPath("qoventr3"),
                 "NODES: " + std::to_string(nodes), "NEWLEVEL: 5", "IDLE: " + idle});
    b.WriteText("board/QOVENTR3.MNU",
                {"HOSTMAIN:" + b.Path("host"), "HEAD:^X2The Test Board",
                 "D;F;Find files;doors/find.sh A%ANSI H%HOTKEY F%FIRST L%LAST", "X;G;Goodbye"});
    b.WriteScript("board/doors/find.sh", "exec " + BinPath("qovfind3") + " \"$@\"\n");
    b.WriteText("board/doors/QOVFIND3.CNF", {"HOSTMAIN: " + b.Path("host")});
    b.WriteBytes("host/USER.HST", UserBytes({"JOHN SMITH", "SECRET", 5, false, true, 900101}));
    b.WriteText("host/FILES.HST", {b.Path("files") + ";0;Utilities"});
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) lines.push_back(sweep::ListLine("ZIP" + std::to_string(i) + ".ZIP", "Zipped"));
    lines.push_back(sweep::ListLine("CHESS.ZIP", "A game of kings"));
    b.WriteText("files/XXXXXXXX.XXX", lines);
    b.GiveTo(kBoardUid, kBoardGid);
  }
  std::string node() const { return b.Path("node"); }
};

// The front door behind socat on a loopback port, a call for every
// connection, as a supervisor runs it; true once the port listens.
inline bool ServeOnPort(sweep::Child& host, const LineBoard& lb, int port) {
  sweep::Child::Options h;
  h.argv = {"/usr/bin/socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
            "EXEC:" + BinPath("qovnode")};
  h.cwd = lb.node();
  h.env = {{"PATH", "/usr/bin:/bin"}};
  return host.Start(h) && WaitUntil([&] { return sweep::Listening(port); }, kPatienceMs);
}

}  // namespace qov::test

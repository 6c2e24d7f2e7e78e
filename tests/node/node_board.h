// A board for the front door's tests: QOVNODE.CNF, a user file and a
// stand-in shell that shows what it was given, and the steps of a logon.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/board.h"
#include "harness/user_file.h"
#include "reliability/sweep_support.h"
#include "users/user_record.h"

namespace qov::test {

// Record k of a user file's bytes.
inline users::UserRecord RecordAt(const std::string& file, std::size_t k) {
  return users::DecodeUserRecord(reinterpret_cast<const std::uint8_t*>(file.data()) + 73 * k);
}

inline unsigned TodayPacked() {
  time_t t = time(nullptr);
  tm now{};
  localtime_r(&t, &now);
  return static_cast<unsigned>(now.tm_year * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday);
}

// Today's date in a strftime form.
inline std::string TodayAs(const char* form) {
  time_t t = time(nullptr);
  tm now{};
  localtime_r(&t, &now);
  char buf[16];
  strftime(buf, sizeof buf, form, &now);
  return buf;
}
inline std::string TodayText() { return TodayAs("%d-%m-%y"); }
inline std::string TodayIso() { return TodayAs("%Y-%m-%d"); }

// The user a board belongs to when the tests run as root (a number without
// an entry in the user database): qovnode, started by root, runs the call
// as him.
inline constexpr unsigned kBoardUid = 4242;
inline constexpr unsigned kBoardGid = 4343;

// The host main directory is the board's own; the shell is a script that
// prints its words, directory and call values, then waits for one line.
struct NodeBoard {
  Board b;
  explicit NodeBoard(const std::vector<std::string>& extra = {}, const std::string& shellBody = "") {
    b.MakeDir("board");
    std::vector<std::string> cnf = {"HOSTMAIN: " + b.dir(), "BOARD: " + b.Path("board"),
                                    "SHELL: " + b.Path("shell.sh"), "NODES: 2", "NEWLEVEL: 7",
                                    "FAILPAUSE: 0"};
    cnf.insert(cnf.end(), extra.begin(), extra.end());
    b.WriteText("QOVNODE.CNF", cnf);
    b.WriteScript("shell.sh", shellBody.empty()
                                  ? "stty icrnl\necho \"SHELL $* CWD=$(pwd) CS=$QOV_CHARSET NODE=$QOV_NODE\"\n"
                                    "read answer\necho \"GOT $answer\"\n"
                                  : shellBody);
    b.WriteBytes("USER.HST", UserBytes({"ANNA BELL", "LIGHT", 3, false, false, 1000101}) +
                                 UserBytes({"JOHN SMITH", "SECRET", 5, false, true, 900101}));
    b.GiveTo(kBoardUid, kBoardGid);
  }

  sweep::Child::Options Call(bool socket = false) const {
    sweep::Child::Options o;
    o.argv = {"qovnode"};
    o.cwd = b.dir();
    o.env = {{"PATH", "/usr/bin:/bin"}};
    o.socket = socket;
    return o;
  }
};

// Answers the character-set question of the logon: the cursor's column
// after one box character (2: UTF-8, 4: CP437); 0 gives no answer.
inline bool AnswerProbe(sweep::Child& c, int column) {
  if (!c.WaitForOutput("\x1b[6n", kPatienceMs)) return false;
  if (column > 0) c.Send("\x1b[1;" + std::to_string(column) + "R");
  return true;
}

// A logon up to the shell: the probe answered as UTF-8, no colour, the
// name and the password.
// A UTF-8 terminal without colour, and the caller's two names typed.
inline bool GiveNames(sweep::Child& c, const std::string& first, const std::string& last) {
  if (!AnswerProbe(c, 2) || !c.WaitForOutput("ANSI colours? [Y/n] ", kPatienceMs)) return false;
  c.Send("n");
  if (!c.WaitForOutput("Your first name: ", kPatienceMs)) return false;
  c.Send(first + "\r");
  if (!c.WaitForOutput("Your last name: ", kPatienceMs)) return false;
  c.Send(last + "\r");
  return true;
}

// The names of an unknown caller, and yes to signing up.
inline bool AskToSignUp(sweep::Child& c, const std::string& first, const std::string& last) {
  if (!GiveNames(c, first, last) || !c.WaitForOutput("Sign up as a new caller?", kPatienceMs)) return false;
  c.Send("y");
  return true;
}

inline bool LogOn(sweep::Child& c, const std::string& first, const std::string& last,
                  const std::string& password) {
  if (!GiveNames(c, first, last)) return false;
  if (!c.WaitForOutput("Password: ", kPatienceMs)) return false;
  c.Send(password + "\r");
  return true;
}

// Lines of a CR LF text file.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The board's own lines of the call log: date, time, "QOVNODE", the fact.
inline bool IsGuardLine(const std::string& line) {
  return line.size() > 28 && line[4] == '-' && line[7] == '-' && line.compare(19, 9, " QOVNODE ") == 0;
}
// The log-on and elapsed lines of a call log, or its own lines.
inline std::vector<std::string> CallLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text)) {
    if (!IsGuardLine(l)) out.push_back(l);
  }
  return out;
}
// The board's own lines with their date and time cut off.
inline std::vector<std::string> GuardLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text)) {
    if (IsGuardLine(l)) out.push_back(l.substr(20));
  }
  return out;
}
// A SYSTEM.ERR line of the front door without its time of day.
inline std::vector<std::string> WithoutClock(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (std::string l : lines) {
    if (l.size() > 26 && l[19] == ':' && l[22] == ':') l.erase(16, 9);
    out.push_back(l);
  }
  return out;
}

// A sanitizer's shadow memory and its quarantine of freed blocks belong to
// the sanitizer, not to the node: the plain build checks memory bounds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryBoundsHold = false;
#else
inline constexpr bool kMemoryBoundsHold = true;
#endif

inline long long PeakKb(pid_t pid) {
  std::istringstream f(ReadProcFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

}  // namespace qov::test

// The writes the sweep watches: for each, a small board, the run that makes
// the write, the files it changes, and what the program tells the sysop or
// caller when the disk is full.
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "harness/board.h"
#include "harness/harness.h"

namespace qov::sweep {

struct Scenario {
  std::string name;
  std::function<void(const test::Board&)> build;
  test::RunSpec run;                   // cwd is the board
  std::vector<std::string> watched;    // files that must be the old or the new one
  // Further states a watched file may be in between (several rewrites in
  // one run); empty: only the old and the new one.
  std::function<bool(const std::string& file, const std::string& bytes)> acceptable;
  // Files a killed program may leave besides its rewrite's temporaries
  // (a name ending in "/": anything below that directory).
  std::set<std::string> scratch;
  // A further check of the board after a kill: "" or what is wrong.
  std::function<std::string(const test::Board&)> check;
  // A second run from the new state leaves it as it is (false for appends).
  bool repeatable = true;
  int smallPoints = 12;  // kill points at the small size
  int smallTimed = 2;    // timed kills at the small size
  // The text the program shows when the disk is full during the write.
  std::string fullDiskMessage;
  // Its exit code then: a batch job that could not do its job says so.
  int fullDiskExitCode = 0;
  // The exit code of a run that a hang-up ends before it has its answers
  // (a batch job left undone says so), with the old file left.
  int undoneExitCode = 0;
  // The write changes a record inside the file: a full disk cannot cut it
  // short (the space is there), only a failed write can stop it.
  bool inPlace = false;
  // A full-screen tool: the message is looked for on its screen (the dump
  // file "sweep.dump" in the board).
  bool screen = false;
};

inline void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::vector<Scenario> CrashScenarios();

// Appends "kind name: text" to the file QOV_SWEEP_REPORT names, if set.
void ReportFigure(const std::string& kind, const std::string& name, const std::string& text);

// Board builders shared by the harnesses.
std::string UserRecordBytes(const std::string& name, int level, unsigned lastCall);
std::string HeaderBytes(unsigned textNumber, unsigned date, const std::string& from);
// One line of a file list as the compiler writes it.
std::string ListLine(const std::string& name, const std::string& description);
// A call log whose last call is by the given caller at the given time.
std::string HostLog(const std::string& time, const std::string& name);

}  // namespace qov::sweep

// A temporary board directory for program tests: text files in CR LF form,
// binary records, date stamps; removed with everything in it at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace qov::test {

class Board {
 public:
  Board();
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  const std::string& dir() const { return dir_; }
  // A native path inside the board ("sub/FILE.TXT").
  std::string Path(const std::string& rel) const;

  void MakeDir(const std::string& rel) const;
  // Lines each followed by CR LF.
  void WriteText(const std::string& rel, const std::vector<std::string>& lines) const;
  void WriteBytes(const std::string& rel, const std::string& bytes) const;
  std::string Read(const std::string& rel) const;
  bool Exists(const std::string& rel) const;
  // Names in a directory of the board, sorted.
  std::vector<std::string> List(const std::string& rel = "") const;
  // Sets a file's modification time (local time).
  void SetStamp(const std::string& rel, int year, int month, int day, int hour = 12,
                int minute = 0, int second = 0) const;
  // A shell script that is executable (a stand-in program).
  void WriteScript(const std::string& rel, const std::string& body) const;

  // Gives the board to a user when the tests run as root: what it holds
  // now and every file and directory written through it from now on
  // belong to that user, as a board that qovnode serves must (a call never
  // runs as root). Does nothing for a test that is not root.
  void GiveTo(unsigned uid, unsigned gid);

  // Runs a program with the board as its working directory (unless the run
  // names one relative to the board).
  RunResult Run(RunSpec spec) const;

 private:
  // The path, and each directory between it and the board, made the
  // board's user's (after GiveTo).
  void Own(const std::string& path) const;

  std::string dir_;
  bool given_ = false;
  unsigned uid_ = 0, gid_ = 0;
};

}  // namespace qov::test

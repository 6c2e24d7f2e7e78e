// QOVUSER3's program tests: a board whose QOVUSER3.CNF names the board
// itself as the host main directory, and the texts the tool shows.
#pragma once

#include <string>
#include <vector>

#include "harness/board.h"
#include "harness/user_file.h"

namespace qov::test {

inline void MakeUserBoard(const Board& b, const std::vector<User>& users) {
  b.WriteText("QOVUSER3.CNF", {b.dir()});
  b.WriteBytes("USER.HST", UserFileBytes(users));
}

inline const std::string kUserBanner = "\r\nQOVUSER3 V3.56\r\n\r\n";
inline const std::string kClear = "\r" + std::string(79, ' ') + "\r";
inline const std::string kCommands =
    "(S)rch (B)ck (N)xt (K)ill (U)sr (P)swd (V)al (A)nsi (H)ot (X)prt (E)dtr (Q)uit";

inline RunSpec UserTool(std::vector<std::string> args, std::string input = "",
                        std::string fakeTime = "") {
  RunSpec spec;
  spec.program = "qovuser3";
  spec.args = std::move(args);
  spec.input = std::move(input);
  spec.fakeTime = std::move(fakeTime);
  return spec;
}

}  // namespace qov::test

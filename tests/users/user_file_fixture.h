// A user file for QOVUSER3's program tests: records built field by field,
// with reserved bytes that must come back out unchanged, and a board whose
// QOVUSER3.CNF names the board itself as the host main directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness/board.h"

namespace qov::test {

struct User {
  std::string name;
  std::string password = "PW";
  int level = 1;
  bool ansi = true;
  bool hotKeys = false;
  std::uint32_t lastCall = 900501;
  bool expert = false;
  int editor = 0;
};

inline std::string UserBytes(const User& u) {
  std::string r(73, '\0');
  r.replace(0, std::min<std::size_t>(u.name.size(), 41), u.name.substr(0, 41));
  r.replace(41, std::min<std::size_t>(u.password.size(), 17), u.password.substr(0, 17));
  r[58] = static_cast<char>(u.level);
  r[59] = u.ansi ? 1 : 0;
  r[60] = u.hotKeys ? 1 : 0;
  for (int i = 0; i < 4; ++i) r[61 + i] = static_cast<char>(u.lastCall >> (8 * i));
  r.replace(65, 4, "\xde\xad\xbe\xef");
  r[69] = u.expert ? 1 : 0;
  r[70] = '\x5a';
  r[71] = static_cast<char>(u.editor);
  r[72] = '\xa5';
  return r;
}

inline std::string UserFileBytes(const std::vector<User>& users) {
  std::string out;
  for (const User& u : users) out += UserBytes(u);
  return out;
}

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

// Records of the host's user file for program tests, built field by field
// at their offsets. The reserved bytes hold marks, so a program that writes
// a record back can be seen to keep them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qov::test {

struct User {
  std::string name;
  std::string password = "PW";
  int level = 1;
  bool ansi = true;
  bool hotKeys = false;
  std::uint32_t lastCall = 900501;  // a packed date, 0 for none
  bool expert = false;
  int editor = 0;
};

// One 73-byte record.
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

// A whole user file.
inline std::string UserFileBytes(const std::vector<User>& users) {
  std::string out;
  for (const User& u : users) out += UserBytes(u);
  return out;
}

}  // namespace qov::test

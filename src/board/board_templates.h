// The recipes' templates of share/ (systemd units, crontab, xinetd, sshd,
// socat, the nightly script), compiled in so that a board made anywhere
// gets the same texts the installed examples have.
#pragma once

#include <cstddef>

namespace qov::board {

struct Template {
  const char* name;   // the installed name, without ".in"
  const char* text;
  bool executable;
};

extern const Template kTemplates[];
extern const std::size_t kTemplateCount;

}  // namespace qov::board

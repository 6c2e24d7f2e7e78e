// A call never runs as root. Started by root (a systemd socket without
// User=, socat or xinetd run by root, an SSH login as root), the front door
// becomes the board's user before it reads a byte from the line: the user
// the USER: setting names, else the owner of the board directory.
#pragma once

#include <string>

namespace qov::node {

// Becomes the board's user when the process runs as root; does nothing
// otherwise. Empty on success; otherwise why the call must not go on (a
// user that cannot be found, one that is root, a switch that failed or left
// any root right behind).
std::string BecomeBoardUser(const std::string& userSetting, const std::string& boardDir);

}  // namespace qov::node

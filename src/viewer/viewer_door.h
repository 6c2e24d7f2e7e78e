// The file viewer door: start-up, the list, and the commands S, L, A, !,
// ? and Q.
#pragma once

#include <string>
#include <vector>

namespace qov::viewer {

// Runs the door for the command words; returns when the door ends.
void RunViewer(const std::vector<std::string>& words);

}  // namespace qov::viewer

// The file finder door: start-up after the command line, and the command
// loop of S, !, ? and Q (or the one unattended mailbag run).
#pragma once

#include <string>
#include <vector>

namespace qov::finder {

// Runs the door for the command words; returns when the door ends.
void RunFinder(const std::vector<std::string>& words);

}  // namespace qov::finder

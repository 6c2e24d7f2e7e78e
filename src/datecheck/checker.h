// The run of one date checker: banner, command line, marker file, answer.
// Both programs share it; only the rule and the command line differ.
#pragma once

#include <string>
#include <vector>

#include "datecheck/due_rules.h"

namespace qov::datecheck {

enum class Checker { Dagvisor, Tirvamol };

// Exit codes for the batch file.
constexpr int kDue = 0;
constexpr int kNotDue = 1;

// Runs a checker on its command-line words at the given moment; writes its
// messages to the console and returns the exit code.
int RunChecker(Checker which, const std::vector<std::string>& params, const Moment& now);

// The local clock as one moment (date and time taken together, so a run
// across midnight does not mix two days).
Moment ClockNow();

}  // namespace qov::datecheck

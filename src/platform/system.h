// Environment, command-line words, the clock and waiting.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qov::platform {

std::string GetEnv(const char* name);

// The PATH directories in their order: split at ";" when the value holds
// one, else at ":".
std::vector<std::string> PathDirectories();

// Splits a command tail into words: blanks, commas and control characters
// end a word.
std::vector<std::string> SplitWords(std::string_view tail);
// The program's command tail: its arguments joined with blanks.
std::string CommandTail(int argc, char** argv);
// SplitWords of the command tail.
std::vector<std::string> CommandWords(int argc, char** argv);
// The words of the arguments of a caller-facing program: each argument is
// split at commas and control characters but not at its blanks, which are
// a value's own (a last name of several words, a path with a blank); blanks
// at a word's ends are dropped. An argument that starts with "/" or "\" (a
// path, or a switch with one) is one word whole, commas and all.
std::vector<std::string> ArgumentWords(const std::vector<std::string_view>& args);
std::vector<std::string> ArgumentWords(int argc, char** argv);

struct Date {
  int year = 1980, month = 1, day = 1;
  int dayOfWeek = 2;  // 0 Sunday .. 6 Saturday
};
struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
// Today's date and the time of day on the local clock.
Date Today();
TimeOfDay Now();
// The day of the week (0 Sunday) of a date of the Gregorian calendar.
int DayOfWeek(int year, int month, int day);
// Milliseconds on a clock that only goes forward (for deadlines).
long long SteadyMs();
// Sleeps, without spinning; a hang-up (SIGHUP, SIGTERM) ends the program
// in the pause as in any wait.
void SleepMs(int milliseconds);

// The raw system calls a relay of descriptors makes. A test replaces them to
// show short writes, EAGAIN and EIO where a real descriptor would not.
struct SystemCalls {
  ssize_t (*read)(int fd, void* buf, std::size_t n);
  ssize_t (*write)(int fd, const void* buf, std::size_t n);
  int (*poll)(pollfd* fds, nfds_t count, int timeoutMs);
};
// The calls in use; the real ones unless a test set others.
const SystemCalls& Sys();
// Test seam: the calls to use from now on (nullptr: the real ones again).
void SetSystemCallsForTest(const SystemCalls* calls);

}  // namespace qov::platform

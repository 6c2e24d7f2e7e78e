/*
 * Reads the environment, cuts command lines into words, tells the time and pauses. SplitWords
 * works on the joined tail and breaks at blanks, while ArgumentWords takes the arguments one by
 * one and keeps their inner blanks. Dates and times of day come from the wall clock, deadlines
 * from the monotonic one. SleepMs waits through WaitForDescriptor, so a signal can wake it.
 */
#include "platform/system.h"

#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/signal_wait.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace qov::platform {

// An unset variable and an empty one give the same result.
std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::vector<std::string> PathDirectories() {
  std::string path = GetEnv("PATH");
  char sep = path.find(';') != std::string::npos ? ';' : ':';
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(sep, start);
    if (end == std::string::npos) end = path.size();
    // Empty entries, as between two separators or after a last one, are dropped.
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> SplitWords(std::string_view tail) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : tail) {
    // Where char is signed, bytes above 127 would be negative and pass for control characters.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == ',' || c < 32) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is cleared before reuse.
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::vector<std::string> CommandWords(int argc, char** argv) {
  return SplitWords(CommandTail(argc, argv));
}

std::vector<std::string> ArgumentWords(const std::vector<std::string_view>& args) {
  std::vector<std::string> words;
  for (std::string_view arg : args) {
    if (!arg.empty() && (arg[0] == '/' || arg[0] == '\\')) {
      words.emplace_back(arg);
      continue;
    }
    std::size_t start = 0;
    // Runs one step past the end so that the last word is closed like the others: "FJOHN,LSMITH"
    // is cut at 5 and at 12.
    for (std::size_t i = 0; i <= arg.size(); ++i) {
      if (i < arg.size() && arg[i] != ',' && static_cast<unsigned char>(arg[i]) >= 32) continue;
      std::string_view word = TrimBlanks(arg.substr(start, i - start));
      if (!word.empty()) words.emplace_back(word);
      start = i + 1;
    }
  }
  return words;
}

std::vector<std::string> ArgumentWords(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ArgumentWords(args);
}

Date Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

TimeOfDay Now() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return TimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
}

// January and February count as months of the year before, which puts the leap day last. For
// 2000-02-29: 1999 + 499 - 19 + 4 + 3 + 29 = 2515, and 2515 % 7 = 2, a Tuesday. A month out of
// range gives 0, the same as Sunday.
int DayOfWeek(int year, int month, int day) {
  static const int offset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offset[month - 1] + day) % 7;
}

long long SteadyMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// A pause is a wait like any other: a hang-up ends the program in it.
void SleepMs(int milliseconds) {
  if (milliseconds <= 0) return;
  InterruptedSystemCall();  // a hang-up that came before the pause
  long long until = SteadyMs() + milliseconds;
  // The rest is taken from a fixed end time, so repeated wake-ups do not lengthen the pause.
  for (long long left = milliseconds; left > 0; left = until - SteadyMs()) {
    if (WaitForDescriptor(-1, 0, static_cast<int>(left)) != WaitResult::Woken) return;
    InterruptedSystemCall();
  }
}

namespace {

const SystemCalls kRealCalls = {::read, ::write, ::poll};
const SystemCalls* callsInUse = &kRealCalls;

}  // namespace

const SystemCalls& Sys() { return *callsInUse; }

// Only the pointer is kept, so the table must outlive its use.
void SetSystemCallsForTest(const SystemCalls* calls) { callsInUse = calls ? calls : &kRealCalls; }

}  // namespace qov::platform

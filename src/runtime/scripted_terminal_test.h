// A terminal for unit tests: keys from a script, output collected, pauses
// recorded. Running out of keys is a test failure (RETURN is given, so a
// routine waiting for it ends).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"
#include "runtime/terminal.h"

namespace qov::runtime {

class ScriptedTerminal : public Terminal {
 public:
  std::string out;
  std::deque<int> keys;
  std::vector<int> sleeps;
  int flushes = 0;
  bool ended = false;
  int breakAtCheck = -1;  // BreakKeyTyped reports Ctrl-C at this call (from 0)
  int checks = 0;

  void Keys(std::string_view k) {
    for (char c : k) keys.push_back(static_cast<unsigned char>(c));
  }
  void Write(std::string_view bytes) override { out.append(bytes); }
  void Flush() override { ++flushes; }
  void Sleep(int ms) override { sleeps.push_back(ms); }
  int ReadKey(bool watchBreak) override {
    for (;;) {
      if (keys.empty()) {
        if (++overruns_ > 50) std::abort();  // a routine that never ends
        ADD_FAILURE() << "no key left";
        return '\r';
      }
      int k = keys.front();
      keys.pop_front();
      if (watchBreak && k == 3) {
        platform::SetBreakFlag(true);
        continue;
      }
      return k;
    }
  }
  bool BreakKeyTyped() override {
    if (checks++ != breakAtCheck) return false;
    platform::SetBreakFlag(true);
    return true;
  }
  void EndProgram() override { ended = true; }
  // What was written since the last call.
  std::string Take() {
    std::string s;
    s.swap(out);
    return s;
  }

 private:
  int overruns_ = 0;
};

// Gives each test a fresh program colour output on a scripted terminal.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Colour() = ColourOutput(&term);
    ErrorLog() = SystemErrorState{};
    platform::SetBreakFlag(false);
  }
  void TearDown() override { Colour() = ColourOutput(); }
  ScriptedTerminal term;
};

}  // namespace qov::runtime

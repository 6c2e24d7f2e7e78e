/*
 * Keeps one shared object with two lists: handlers that ExitProgram drains before the process
 * ends, and hook pairs that bracket a child's run. Both lists draw their ids from one counter.
 * RunBeforeChild records whether the terminal was raw and RunAfterChild acts on that record, so
 * the calls belong in pairs.
 */
#include "platform/program_exit.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"

namespace qov::platform {
namespace {

struct Handlers {
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> exit;
  struct Child {
    int id;
    std::function<void()> before, after;
  };
  std::vector<Child> child;
  bool exiting = false;
  bool rawBeforeChild = false;
};

Handlers& State() {
  static Handlers h;
  return h;
}

}  // namespace

int AddExitHandler(std::function<void()> handler) {
  Handlers& h = State();
  h.exit.emplace_back(h.nextId, std::move(handler));
  return h.nextId++;
}

void RemoveExitHandler(int id) {
  auto& v = State().exit;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->first == id) {
      v.erase(it);
      return;
    }
  }
}

void ExitProgram(int code) {
  Handlers& h = State();
  // A handler that calls ExitProgram itself comes past this block and goes straight to std::exit.
  if (!h.exiting) {
    h.exiting = true;
    while (!h.exit.empty()) {
      // Taken off the list before it runs, so a handler may add or remove others without upsetting
      // the loop.
      auto handler = std::move(h.exit.back().second);
      h.exit.pop_back();
      handler();
    }
    ConsoleFlush();
    LeaveRawMode();
    RemoveLiveTemporaryFiles();
  }
  std::exit(code);
}

bool ExitInProgress() { return State().exiting; }

int AddChildHooks(std::function<void()> before, std::function<void()> after) {
  Handlers& h = State();
  h.child.push_back({h.nextId, std::move(before), std::move(after)});
  return h.nextId++;
}

void RemoveChildHooks(int id) {
  auto& v = State().child;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->id == id) {
      v.erase(it);
      return;
    }
  }
}

void RunBeforeChild() {
  ConsoleFlush();
  auto& v = State().child;
  // Last added runs first here and last in RunAfterChild, so hook pairs nest.
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    if (it->before) it->before();
  }
  // Read after the hooks: a mode changed by one of them is what counts.
  State().rawBeforeChild = RawModeActive();
  LeaveRawMode();
}

// The terminal goes back to raw mode at once, before the program writes
// again.
void RunAfterChild() {
  if (State().rawBeforeChild) EnterRawMode();
  for (auto& c : State().child) {
    if (c.after) c.after();
  }
}

}  // namespace qov::platform

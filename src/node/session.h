// The call's session: its own pseudo-terminal, a child in a session of its
// own on it (the logon, then the shell and its doors), and the end of every
// process the call started, wherever it went.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace qov::node {

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // The terminal, raw from the start so that nothing typed before the logon
  // is echoed or acted on, at the given size, and the pipe of the logon's
  // report. false with error set when something cannot be had.
  bool Open(int width, int height, std::string* error);
  // Starts body in the child, on the terminal, as the leader of its own
  // session; body never returns and gets the report pipe's writing end.
  // closeInChild: descriptors of the parent the child must not keep.
  bool Start(const std::function<void(int reportFd)>& body, std::initializer_list<int> closeInChild,
             std::string* error);

  int master() const { return master_; }
  int report() const { return report_; }
  pid_t child() const { return child_; }
  bool childGone() const { return childGone_; }
  void SetWindow(int width, int height);
  void CloseReport();

  // Reaps every ended child; notes when the session's first one ended.
  void Reap();
  // Hangs up every process of the call (its session, and any that left it
  // for a group or session of its own) and waits until none is left; what
  // still runs after graceMs is killed. wakeFd is read when it is ready (the
  // pipe that SIGCHLD writes to).
  void EndAll(int graceMs, int wakeFd);

 private:
  int master_ = -1;
  int slaveHold_ = -1;
  int report_ = -1;
  int reportOut_ = -1;
  std::string slaveName_;
  pid_t child_ = -1;
  bool childGone_ = false;
};

// The processes whose parent is pid.
std::vector<pid_t> ChildrenOf(pid_t pid);

// Kills what a call that was itself killed left running: every process of
// this user whose environment holds the node directory's variable set to
// nodeDir (a native path). The caller holds the node.
void KillLeftOvers(const std::string& nodeDir);

}  // namespace qov::node

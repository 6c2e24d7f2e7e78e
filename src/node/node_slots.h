// The board's nodes: each call holds the lowest free node number through a
// lock on that node's lock file, which the system drops when the process
// ends, however it ends. The lock file also tells the sysop who is on.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/files.h"

namespace qov::node {

class NodeSlot {
 public:
  // The lowest free node of 1 to count in nodeDir (a DOS path with its
  // backslash), its working directory made; nothing when every
  // node is busy, when keep nodes are all that is left for callers still
  // logging on, or when the directory cannot be used (error then says why).
  static std::optional<NodeSlot> Take(const std::string& nodeDir, int count, int keep, std::string* error);

  NodeSlot(NodeSlot&&) = default;
  NodeSlot& operator=(NodeSlot&&) = default;
  ~NodeSlot();

  int number() const { return number_; }
  // The node's own working directory (DOS path with its backslash).
  const std::string& workDir() const { return workDir_; }
  // Puts the caller's name in the lock file, for the sysop's list.
  void SetCaller(std::string_view name);
  // Removes whatever a previous call left in the working directory.
  void EmptyWorkDir();
  // The caller has logged on: his seat among those logging on is free.
  void LoggedOn();
  // The node's last call did not come to its end (the node was killed), so
  // processes of that call may still run.
  bool lastCallCutShort() const { return lastCallCutShort_; }

 private:
  NodeSlot() = default;
  void WriteInfo();

  int number_ = 0;
  std::string workDir_;
  std::string caller_;
  std::time_t since_ = 0;
  bool lastCallCutShort_ = false;
  platform::File lock_;
  platform::File seat_;  // held while the caller logs on, when nodes are kept
};

struct NodeInUse {
  int node = 0;
  pid_t pid = 0;
  std::time_t since = 0;
  std::string caller;  // empty while the caller logs on
};

// The nodes held just now, by number.
std::vector<NodeInUse> NodesInUse(const std::string& nodeDir, int count);

// The lock file's contents, and back (pure, for the list and its tests).
std::string NodeInfoText(pid_t pid, std::time_t since, std::string_view caller);
std::optional<NodeInUse> ParseNodeInfo(std::string_view text);

}  // namespace qov::node

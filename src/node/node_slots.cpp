// Node locks are POSIX record locks: only the process that took one holds
// it (a forked child does not), and it is gone the moment that process is,
// so a crashed call never keeps its node.
#include "node/node_slots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "node/logon_rules.h"
#include "platform/ascii.h"
#include "platform/decimal.h"

namespace qov::node {
namespace {

std::string LockPath(const std::string& nodeDir, int n) {
  return nodeDir + "NODE" + std::to_string(n) + ".LCK";
}

flock WholeFile(short type) {
  flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 0;
  return l;
}

platform::File OpenLock(const std::string& path, bool create) {
  if (create && !platform::FileExists(path)) {
    platform::File made = platform::OpenFile(path, platform::OpenMode::Append);
    if (!made) return made;
  }
  return platform::OpenFile(path, create ? platform::OpenMode::ReadWrite : platform::OpenMode::Read);
}

std::optional<long long> Digits(std::string_view text) {
  std::optional<std::uint64_t> n = platform::ParseDecimal(text, 999'999'999'999'999'999);
  if (!n) return std::nullopt;
  return static_cast<long long>(*n);
}

// The directory exists, made now if need be; another node making it at the
// same moment is as good.
bool HaveDirectory(const std::string& dir) {
  return platform::DirectoryExists(dir) || platform::MakeDirectory(dir) || platform::DirectoryExists(dir);
}

}  // namespace

std::string NodeInfoText(pid_t pid, std::time_t since, std::string_view caller) {
  return std::to_string(pid) + "\t" + std::to_string(static_cast<long long>(since)) + "\t" +
         platform::InertText(caller.substr(0, 41)) + "\n";
}

std::optional<NodeInUse> ParseNodeInfo(std::string_view text) {
  std::size_t a = text.find('\t');
  if (a == std::string_view::npos) return std::nullopt;
  std::size_t b = text.find('\t', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  NodeInUse n;
  std::optional<long long> pid = Digits(text.substr(0, a));
  std::optional<long long> since = Digits(text.substr(a + 1, b - a - 1));
  if (!pid || !since) return std::nullopt;
  n.pid = static_cast<pid_t>(*pid);
  n.since = static_cast<std::time_t>(*since);
  std::string_view rest = text.substr(b + 1);
  std::size_t end = rest.find('\n');
  n.caller = platform::InertText(rest.substr(0, std::min<std::size_t>(end, 41)));
  return n;
}

std::optional<NodeSlot> NodeSlot::Take(const std::string& nodeDir, int count, std::string* error) {
  if (!HaveDirectory(nodeDir)) {
    if (error) *error = "cannot make the node directory " + nodeDir + ": " + std::strerror(errno);
    return std::nullopt;
  }
  for (int n = 1; n <= count; ++n) {
    std::string path = LockPath(nodeDir, n);
    platform::File file = OpenLock(path, true);
    if (!file) {
      if (error) *error = "cannot open " + path + ": " + std::strerror(platform::LastOpenError());
      return std::nullopt;
    }
    flock l = WholeFile(F_WRLCK);
    if (fcntl(file.fd(), F_SETLK, &l) != 0) continue;  // busy
    NodeSlot slot;
    slot.number_ = n;
    slot.since_ = std::time(nullptr);
    slot.lock_ = std::move(file);
    slot.workDir_ = nodeDir + "NODE" + std::to_string(n) + "\\";
    if (!HaveDirectory(slot.workDir_)) {
      if (error) *error = "cannot make the node's directory " + slot.workDir_;
      return std::nullopt;
    }
    slot.WriteInfo();
    return slot;
  }
  if (error) error->clear();
  return std::nullopt;
}

NodeSlot::~NodeSlot() {
  if (!lock_) return;
  (void)!ftruncate(lock_.fd(), 0);  // the list only looks at held locks anyway
}

void NodeSlot::SetCaller(std::string_view name) {
  caller_ = std::string(name);
  WriteInfo();
}

void NodeSlot::WriteInfo() {
  std::string text = NodeInfoText(getpid(), since_, caller_);
  // A failed write leaves the list a line short, nothing more.
  if (ftruncate(lock_.fd(), 0) == 0) (void)!pwrite(lock_.fd(), text.data(), text.size(), 0);
}

std::vector<NodeInUse> NodesInUse(const std::string& nodeDir, int count) {
  std::vector<NodeInUse> out;
  for (int n = 1; n <= count; ++n) {
    platform::File file = OpenLock(LockPath(nodeDir, n), false);
    if (!file) continue;
    flock l = WholeFile(F_WRLCK);
    if (fcntl(file.fd(), F_GETLK, &l) != 0 || l.l_type == F_UNLCK) continue;
    char buf[256];
    ssize_t got = pread(file.fd(), buf, sizeof buf, 0);
    NodeInUse use;
    if (got > 0) {
      if (auto parsed = ParseNodeInfo(std::string_view(buf, static_cast<std::size_t>(got)))) use = *parsed;
    }
    use.node = n;
    use.pid = l.l_pid;
    out.push_back(use);
  }
  return out;
}

}  // namespace qov::node

/*
 * Tests the channel and the read functions without real descriptors. The fixture swaps the system
 * calls for functions that follow a Script, so each test sets the answers, runs a Flush or read,
 * and compares what was taken or returned. The script's answers are used up from the front.
 */
#include "node/channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/system.h"

namespace qov::node {
namespace {

// A descriptor whose calls follow a script: each write takes at most the
// next allowance (-1: fails with the next errno), each read gives the next
// answer.
struct Script {
  std::vector<long> writes;
  std::vector<int> errnos;
  std::string taken;
  std::vector<std::pair<std::string, int>> reads;  // bytes, or errno when empty
};
// The replacements are plain functions with no room for a context argument, so they reach the
// running test's script through this pointer, set in SetUp.
Script* script = nullptr;

ssize_t ScriptWrite(int, const void* buf, std::size_t n) {
  // A script that has run out acts as a full descriptor, which ends a Flush without failing it.
  if (script->writes.empty()) {
    errno = EAGAIN;
    return -1;
  }
  long allow = script->writes.front();
  script->writes.erase(script->writes.begin());
  if (allow < 0) {
    errno = script->errnos.front();
    script->errnos.erase(script->errnos.begin());
    return -1;
  }
  std::size_t k = std::min<std::size_t>(n, static_cast<std::size_t>(allow));
  script->taken.append(static_cast<const char*>(buf), k);
  return static_cast<ssize_t>(k);
}

ssize_t ScriptRead(int, void* buf, std::size_t n) {
  auto [bytes, err] = script->reads.front();
  script->reads.erase(script->reads.begin());
  // Empty bytes with error 0 fall through and return 0, the end of input.
  if (bytes.empty() && err) {
    errno = err;
    return -1;
  }
  std::size_t k = std::min(n, bytes.size());
  bytes.copy(static_cast<char*>(buf), k);
  return static_cast<ssize_t>(k);
}

int NoPoll(pollfd*, nfds_t, int) { return 0; }

const platform::SystemCalls kChannelCalls = {ScriptRead, ScriptWrite, NoPoll};

struct ChannelCalls : ::testing::Test {
  Script s;
  void SetUp() override {
    script = &s;
    platform::SetSystemCallsForTest(&kChannelCalls);
  }
  void TearDown() override {
    platform::SetSystemCallsForTest(nullptr);
    script = nullptr;
  }
};

TEST_F(ChannelCalls, ShortWritesAndEagainKeepTheRestInOrder) {
  Channel c(5, 16);
  c.Put("hello, ");
  c.Put("world");
  // Flush takes 3 bytes and stops at the 0, so 9 of the 12 remain and the 2 is never reached.
  s.writes = {3, 0, 2};  // then EAGAIN: the descriptor is full
  EXPECT_TRUE(c.Flush());
  EXPECT_EQ(s.taken, "hel");
  EXPECT_EQ(c.size(), 9u);
  EXPECT_EQ(c.Wants(), POLLOUT);
  // The write of 2 takes "lo", the interrupted one is retried, and the last takes the remaining 7
  // bytes.
  s.writes = {2, -1, 100};
  s.errnos = {EINTR};
  EXPECT_TRUE(c.Flush());
  EXPECT_EQ(s.taken, "hello, world");
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(c.Wants(), 0);
}

TEST_F(ChannelCalls, AnErrorOtherThanEagainMeansTheDescriptorIsGone) {
  for (int err : {EIO, EPIPE, ECONNRESET}) {
    Channel c(5, 16);
    c.Put("bytes");
    // One byte goes out before the error, showing that earlier progress does not hide a later
    // failure.
    s.writes = {1, -1};
    s.errnos = {err};
    s.taken.clear();
    EXPECT_FALSE(c.Flush()) << err;
    EXPECT_EQ(s.taken, "b");
  }
}

TEST_F(ChannelCalls, RoomIsBoundedAndAnswersAreDroppedWhenFull) {
  Channel c(5, 8);
  c.Put("12345");
  EXPECT_EQ(c.Room(), 3u);
  // 5 and 6 bytes make 11 in a room of 8; Room must give 0 here, not wrap below zero.
  c.Put("6789ab");  // an encoded burst may go past the room
  EXPECT_TRUE(c.Full());
  EXPECT_EQ(c.Room(), 0u);
  c.PutIfRoom("answer");
  EXPECT_EQ(c.size(), 11u);
  s.writes = {100};
  EXPECT_TRUE(c.Flush());
  EXPECT_EQ(s.taken, "123456789ab");
  // Once drained, the channel accepts answers again, and its size counts only the new 6 bytes.
  c.PutIfRoom("answer");
  EXPECT_EQ(c.size(), 6u);
}

TEST_F(ChannelCalls, ReadsTellDataNothingAndTheEnd) {
  struct Row {
    std::pair<std::string, int> answer;
    ReadResult result;
  };
  // The same empty read means the end with error 0 but nothing ready with EAGAIN; in neither case
  // may the target string change.
  for (const Row& r : {Row{{"keys", 0}, ReadResult::Data}, Row{{"", EAGAIN}, ReadResult::Nothing},
                       Row{{"", EIO}, ReadResult::Gone}, Row{{"", 0}, ReadResult::Gone}}) {
    s.reads = {r.answer};
    std::string into = "x";
    EXPECT_EQ(ReadSome(3, 100, into), r.result) << r.answer.second;
    EXPECT_EQ(into, r.result == ReadResult::Data ? "xkeys" : "x");
  }
  // The interruption must not surface as a result, and the limit of 2 must reach the read itself.
  s.reads = {{"", EINTR}, {"abcdef", 0}};
  std::string into;
  EXPECT_EQ(ReadSome(3, 2, into), ReadResult::Data);
  EXPECT_EQ(into, "ab") << "more than the room was read";
}

}  // namespace
}  // namespace qov::node

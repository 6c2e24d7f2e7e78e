// One direction of the relay: a descriptor and the bytes waiting for it, in
// a buffer of fixed room. Whoever fills a channel stops reading its own side
// while the channel is full, so a flood stays in the sender's socket and the
// node's memory stays fixed.
#pragma once

#include <poll.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace qov::node {

class Channel {
 public:
  Channel(int fd, std::size_t room) : fd_(fd), room_(room) {}

  int fd() const { return fd_; }
  bool empty() const { return head_ == bytes_.size(); }
  std::size_t size() const { return bytes_.size() - head_; }
  // What may still be put in before the channel is full (0 when it is).
  std::size_t Room() const { return size() < room_ ? room_ - size() : 0; }
  bool Full() const { return Room() == 0; }
  // The poll events the channel waits for: POLLOUT while bytes wait.
  short Wants() const { return empty() ? 0 : POLLOUT; }

  // Bytes for the descriptor. An encoded burst may go past the room; the
  // filler then stops until it has drained.
  void Put(std::string_view bytes);
  // Bytes that may be lost when the channel is full (answers to telnet
  // negotiation, which a flood of requests would otherwise pile up).
  void PutIfRoom(std::string_view bytes);
  // The waiting bytes themselves, for an encoder to append to in place.
  std::string& Tail();

  // Writes what the descriptor takes now, short writes and all; false when
  // the descriptor is gone (any error but EINTR and EAGAIN).
  bool Flush();

 private:
  int fd_;
  std::size_t room_;
  std::string bytes_;
  std::size_t head_ = 0;  // bytes before it are written
};

enum class ReadResult { Data, Nothing, Gone };

// Reads at most max bytes from fd onto the end of into: Data when bytes
// came, Nothing when none were ready, Gone at the end or on an error (EIO
// from a terminal whose other side has closed).
ReadResult ReadSome(int fd, std::size_t max, std::string& into);
// The same into a buffer of the caller's: got is the count read.
ReadResult ReadInto(int fd, char* buf, std::size_t max, std::size_t& got);

}  // namespace qov::node

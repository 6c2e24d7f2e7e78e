/*
 * Buffers bytes for a descriptor and reads from one, retrying calls that a signal interrupted.
 * Written bytes are only skipped by moving head_ forward, and the buffer is emptied once all of it
 * has gone, so a short write needs no shifting.
 */
#include "node/channel.h"

#include <algorithm>
#include <cerrno>

#include "platform/system.h"

namespace qov::node {

void Channel::Put(std::string_view bytes) { Tail().append(bytes); }

std::string& Channel::Tail() {
  if (head_ > 0 && head_ == bytes_.size()) {
    bytes_.clear();
    head_ = 0;
  }
  return bytes_;
}

void Channel::PutIfRoom(std::string_view bytes) {
  if (!Full()) Put(bytes);
}

bool Channel::Flush() {
  while (!empty()) {
    ssize_t n = platform::Sys().write(fd_, bytes_.data() + head_, size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A descriptor that is merely full counts as success, with the rest kept for the next Flush.
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    if (n == 0) return true;  // nothing taken now; the next POLLOUT tries again
    head_ += static_cast<std::size_t>(n);
  }
  bytes_.clear();
  head_ = 0;
  return true;
}

ReadResult ReadSome(int fd, std::size_t max, std::string& into) {
  char buf[8192];
  std::size_t got = 0;
  ReadResult r = ReadInto(fd, buf, std::min(max, sizeof buf), got);
  if (r == ReadResult::Data) into.append(buf, got);
  return r;
}

ReadResult ReadInto(int fd, char* buf, std::size_t max, std::size_t& got) {
  got = 0;
  // A read of 0 bytes returns 0, which would otherwise be taken for the end of the input.
  if (max == 0) return ReadResult::Nothing;
  for (;;) {
    ssize_t n = platform::Sys().read(fd, buf, max);
    if (n > 0) {
      got = static_cast<std::size_t>(n);
      return ReadResult::Data;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::Nothing;
    return ReadResult::Gone;
  }
}

}  // namespace qov::node

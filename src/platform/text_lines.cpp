#include "platform/text_lines.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_scan.h"

namespace qov::platform {
namespace {
constexpr std::size_t kChunk = 64 * 1024;

// The length of the run before the first CR, LF or ^Z (n when there is
// none).
std::size_t LineStop(const char* p, std::size_t n) { return FindAnyOf(p, n, '\r', '\n', 26); }
}  // namespace

LineReader::LineReader(File file, std::size_t bufferSize, CtrlZRule ctrlZ)
    : file_(std::move(file)), bufferSize_(bufferSize ? bufferSize : 1), ctrlZ_(ctrlZ) {
}

LineReader::LineReader(std::string_view dosPath, std::size_t bufferSize, CtrlZRule ctrlZ)
    : LineReader(OpenFile(dosPath, OpenMode::Read), bufferSize, ctrlZ) {}

LineReader LineReader::OverBytes(std::string_view bytes, std::size_t bufferSize,
                                 CtrlZRule ctrlZ) {
  LineReader reader(File(), bufferSize, ctrlZ);
  reader.chunk_.assign(bytes);
  return reader;
}

// How much to read at offset: a chunk, or what is left of a smaller file
// and one byte more (which tells whether it grew). A menu or a settings
// file then takes a page of memory, not a chunk's worth filled in vain.
// Pipes and terminals have no size: they get a chunk.
std::size_t LineReader::ReadSize(std::uint64_t offset) {
  std::optional<std::uint64_t> size = file_.Size();
  if (!size || *size == 0) return kChunk;
  if (*size <= offset) return 1;
  return static_cast<std::size_t>(std::min<std::uint64_t>(*size - offset + 1, kChunk));
}

bool LineReader::Fill() {
  if (ended_ || !file_.isOpen()) {
    ended_ = true;
    chunk_.clear();
    pos_ = 0;
    return false;
  }
  chunkStart_ += chunk_.size();
  std::size_t want = ReadSize(chunkStart_);
  if (chunk_.size() != want) chunk_.resize(want);
  long got = file_.Read(chunk_.data(), want);
  if (got <= 0) {
    failed_ = got < 0;
    ended_ = true;
    chunk_.clear();
    pos_ = 0;
    return false;
  }
  chunk_.resize(static_cast<std::size_t>(got));
  pos_ = 0;
  return true;
}

bool LineReader::FillKeeping(std::size_t from) {
  std::size_t kept = chunk_.size() - from;
  if (ended_ || !file_.isOpen()) {
    ended_ = true;
    chunk_.erase(0, from);
    chunkStart_ += from;
    pos_ = 0;
    return false;
  }
  chunkStart_ += from;
  std::memmove(chunk_.data(), chunk_.data() + from, kept);
  std::size_t want = ReadSize(chunkStart_ + kept);
  chunk_.resize(kept + want);
  long got = file_.Read(chunk_.data() + kept, want);
  if (got <= 0) {
    failed_ = got < 0;
    ended_ = true;
    got = 0;
  }
  chunk_.resize(kept + static_cast<std::size_t>(got));
  pos_ = 0;
  return got > 0;
}

std::size_t LineReader::PieceStart(std::size_t at) const {
  // The line begins after the last line end before at; without one, at
  // the piece where reading stands.
  std::size_t lineStart = pos_;
  const char* p = chunk_.data() + pos_;
  std::size_t n = at - pos_;
  for (int c : {int{'\r'}, int{'\n'}}) {
    if (const void* hit = n ? ::memrchr(p, c, n) : nullptr) {
      lineStart = std::max(lineStart,
                           pos_ + static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1);
    }
  }
  return lineStart + (at - lineStart) / bufferSize_ * bufferSize_;
}

bool LineReader::NextWithFinder(std::string& line,
                                std::size_t (*find)(const void*, std::string_view),
                                const void* finder) {
  line.clear();
  if (pos_ >= chunk_.size() && !Fill()) return false;
  // A ^Z ends the file: nothing behind it is looked at.
  std::size_t end = chunk_.size();
  if (const void* z = std::memchr(chunk_.data() + pos_, 26, end - pos_))
    end = static_cast<std::size_t>(static_cast<const char*>(z) - chunk_.data());
  std::size_t place = pos_ + find(finder, std::string_view(chunk_).substr(pos_, end - pos_));
  if (place < end) {
    pos_ = PieceStart(place);
    return Next(line);
  }
  if (end < chunk_.size()) {
    pos_ = end;
    return Next(line);
  }
  // Nothing here. The piece the stretch ends in may go on in the next
  // chunk, and a place may lie across the two: it is read again with it.
  if (ended_) {
    pos_ = chunk_.size();
    return false;
  }
  std::size_t keep = PieceStart(end);
  if (!FillKeeping(keep) && chunk_.empty()) return false;
  return true;
}

// The next byte without taking it, or -1 at the end.
int LineReader::Peek() {
  if (pos_ >= chunk_.size() && !Fill()) return -1;
  return static_cast<unsigned char>(chunk_[pos_]);
}

bool LineReader::Next(std::string& line) {
  // The common case: a whole line and its end lie in the chunk. A CR as the
  // chunk's last byte, a ^Z or a full piece take the general way below.
  if (pos_ < chunk_.size()) {
    const char* p = chunk_.data() + pos_;
    std::size_t left = chunk_.size() - pos_;
    std::size_t stop = LineStop(p, std::min(bufferSize_, left));
    // (A piece of the full size is followed by its line end, if any.)
    if (stop < left && (p[stop] == '\n' || (p[stop] == '\r' && stop + 1 < left))) {
      lineStart_ = chunkStart_ + pos_;
      line.clear();
      line.append(p, stop);
      pos_ += stop + 1 + (p[stop] == '\r' && p[stop + 1] == '\n' ? 1 : 0);
      return true;
    }
  }
  line.clear();
  if (Peek() >= 0) lineStart_ = chunkStart_ + pos_;
  for (;;) {
    int c = Peek();
    if (c < 0) return !line.empty();
    if (c == 26) {
      if (ctrlZ_ == CtrlZRule::EndsFile || line.empty()) {
        ended_ = true;
        chunk_.clear();
        pos_ = 0;
        return !line.empty();
      }
      ++pos_;
      return true;
    }
    if (c == '\r' || c == '\n') {
      ++pos_;
      if (c == '\r' && Peek() == '\n') ++pos_;
      return true;
    }
    if (line.size() == bufferSize_) {
      // A full piece; its line end, if that comes next, belongs to it.
      return true;
    }
    // Take a run of ordinary bytes at once.
    std::size_t room = bufferSize_ - line.size();
    std::size_t span = std::min(room, chunk_.size() - pos_);
    std::size_t end = pos_ + LineStop(chunk_.data() + pos_, span);
    line.append(chunk_, pos_, end - pos_);
    pos_ = end;
  }
}

std::vector<std::string> SplitLines(std::string_view bytes, std::size_t bufferSize,
                                    CtrlZRule ctrlZ) {
  LineReader reader = LineReader::OverBytes(bytes, bufferSize, ctrlZ);
  std::vector<std::string> out;
  std::string line;
  while (reader.Next(line)) out.push_back(line);
  return out;
}

}  // namespace qov::platform

// Reading text files line by line with a fixed buffer size.
//
// A line ends at CR (an LF right after it is skipped) or at a lone LF, so
// both DOS and Unix files read as written. A line longer than the buffer is
// delivered in pieces of the buffer size, each as a line of its own. Ctrl-Z
// (26) or the end of the file ends the file; a read error ends it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qov::platform {

enum class CtrlZRule {
  EndsFile,         // ^Z ends the file (the part of a line before it is a line)
  EndsLineOrFile,   // ^Z ends a line; before any character of a line it ends the file
};

class LineReader {
 public:
  LineReader(File file, std::size_t bufferSize, CtrlZRule ctrlZ = CtrlZRule::EndsFile);
  // Opens a file; isOpen() is false when it cannot be opened.
  LineReader(std::string_view dosPath, std::size_t bufferSize,
             CtrlZRule ctrlZ = CtrlZRule::EndsFile);

  // Reads bytes already in memory with the same rules.
  static LineReader OverBytes(std::string_view bytes, std::size_t bufferSize,
                              CtrlZRule ctrlZ = CtrlZRule::EndsFile);

  bool isOpen() const { return file_.isOpen(); }
  // The next line or piece, without its line end. False at the end of the file.
  bool Next(std::string& line);
  // Like Next, but skips unread every line or piece in which the finder
  // sees no place that a wanted line needs: given a stretch of bytes, the
  // finder returns the offset of the first such place wholly inside it, or
  // the stretch's size. Returns an empty piece after each large stretch
  // skipped, so that a caller may look at its console meanwhile.
  template <typename Finder>
  bool NextWith(std::string& line, const Finder& finder) {
    return NextWithFinder(line, [](const void* f, std::string_view bytes) {
      return (*static_cast<const Finder*>(f))(bytes);
    }, &finder);
  }
  // The offset from the start of the file (or bytes) of the first byte of
  // the line last returned by Next, for callers that rewrite a line in place.
  std::uint64_t lineStart() const { return lineStart_; }
  // True when reading stopped at a read error.
  bool failed() const { return failed_; }

 private:
  bool Fill();
  std::size_t ReadSize(std::uint64_t offset);
  // Fill, keeping the bytes from chunk_[from] in front of the new ones.
  bool FillKeeping(std::size_t from);
  int Peek();
  // Where the piece holding chunk_[at] begins, seen from pos_.
  std::size_t PieceStart(std::size_t at) const;
  bool NextWithFinder(std::string& line, std::size_t (*find)(const void*, std::string_view),
                      const void* finder);

  File file_;
  std::size_t bufferSize_;
  CtrlZRule ctrlZ_;
  std::string chunk_;
  std::size_t pos_ = 0;
  std::uint64_t chunkStart_ = 0;  // file offset of chunk_[0]
  std::uint64_t lineStart_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// Splits bytes already in memory with the same rules (tests, parsers).
std::vector<std::string> SplitLines(std::string_view bytes, std::size_t bufferSize,
                                    CtrlZRule ctrlZ = CtrlZRule::EndsFile);

}  // namespace qov::platform

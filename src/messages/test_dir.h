// A scratch directory for the unit tests of the message base files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "messages/header_record.h"

namespace qov::messages::testing {

class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/qovmess-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  ~ScratchDir() { std::filesystem::remove_all(dir_); }
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

 private:
  std::string dir_;
};

// A header with the fields the tests care about.
inline HeaderRecord MakeHeader(std::uint16_t textNumber, std::uint32_t date,
                               const std::string& from = "JOHN SMITH",
                               const std::string& to = "ALL") {
  HeaderRecord h;
  h.textNumber = textNumber;
  h.threadNumber = textNumber;
  h.date = date;
  h.from = from;
  h.to = to;
  h.subject = "Subject " + std::to_string(textNumber);
  h.startsThread = true;
  return h;
}

inline std::string HeaderBytes(const HeaderRecord& h) {
  auto b = EncodeHeader(h);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace qov::messages::testing

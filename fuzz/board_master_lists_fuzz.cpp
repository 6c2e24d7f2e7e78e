// The master lists over arbitrary list texts and areas: every line of the
// new list is a line of the whole list, and areas closed to some callers add
// nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board/master_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Areas split at NUL bytes; the first byte of each is its level, the
  // second tells whether it has a member list.
  std::vector<finder::FileArea> areas;
  std::vector<std::string> texts;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\0');
    std::string_view part = bytes.substr(0, end);
    finder::FileArea a;
    a.areaName = "A";
    if (!part.empty()) a.minLevel = static_cast<std::uint8_t>(part[0]) % 3;
    if (part.size() > 1 && (part[1] & 1)) a.memberList = "M.LST";
    areas.push_back(a);
    texts.emplace_back(part.substr(std::min<std::size_t>(2, part.size())));
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  board::MasterLists m = board::BuildMasterLists(areas, texts);
  bool anyOpen = false;
  for (const finder::FileArea& a : areas) anyOpen = anyOpen || board::OpenToAll(a);
  if (!anyOpen && !(m.allFiles.empty() && m.newFiles.empty())) std::abort();
  std::size_t at = 0;
  while (at < m.newFiles.size()) {
    std::size_t end = m.newFiles.find("\r\n", at);
    if (end == std::string::npos) std::abort();
    if (m.allFiles.find(m.newFiles.substr(at, end + 2 - at)) == std::string::npos) std::abort();
    at = end + 2;
  }
  return 0;
}

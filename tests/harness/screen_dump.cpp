#include "harness/screen_dump.h"

namespace qov::test {

std::string ScreenFrame::Row(int) const { return {}; }
std::string ScreenFrame::Text(int, int, int) const { return {}; }
bool ScreenFrame::Contains(const std::string&) const { return false; }
std::vector<ScreenFrame> ParseScreenDump(const std::string&) { return {}; }
std::vector<ScreenFrame> ReadScreenDump(const std::string&) { return {}; }

}  // namespace qov::test

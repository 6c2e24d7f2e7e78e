// The launcher's command line and directory file: the bytes up to the first
// newline are the command tail, the rest is the directory file. The host
// line never exceeds its limit and no record goes to two words.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "launcher/directory_search.h"
#include "launcher/host_command.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::launcher;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t nl = all.find('\n');
  std::string_view tail = all.substr(0, nl);
  std::string_view file = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);

  LaunchPlan plan = PlanLaunch(qov::platform::SplitWords(tail));
  if (plan.form != LaunchForm::Search) {
    if (plan.form == LaunchForm::Pass && plan.hostCommand.size() > kHostCommandMax) std::abort();
    return 0;
  }
  if (plan.searchWords.size() > kMaxSearchWords) std::abort();
  DirectorySearch search(plan.searchWords);
  std::size_t records = file.size() / kDirectoryRecordSize;
  for (std::size_t i = 0; i < records; ++i) {
    search.Offer(reinterpret_cast<const std::uint8_t*>(file.data()) + i * kDirectoryRecordSize);
  }
  std::set<int> seen;
  for (int n : search.numbers()) {
    if (n < 0 || static_cast<std::size_t>(n) > records) std::abort();
    if (n > 0 && !seen.insert(n).second) std::abort();
  }
  std::string line = SearchCommandLine(plan.hostCommand, search.numbers());
  if (line.size() > kHostCommandMax) std::abort();
  return 0;
}

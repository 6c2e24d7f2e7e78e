// The command line: any single word, and the date after "/D" or "/K".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "messages/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::messages;
  std::string word(reinterpret_cast<const char*>(data), size);
  if (auto date = ParsePurgeDate(word)) {
    if (*date % 100 > 31 || *date / 100 % 100 > 12 || *date > 1791231) std::abort();
  }
  CommandLine cl = ParseCommandLine({word});
  if (cl.startArea < 0 || cl.startArea > 999) std::abort();
  if (cl.dateError && cl.mode != RunMode::DatePurge && cl.mode != RunMode::PurgeConfirm)
    std::abort();
  return 0;
}

// User records from arbitrary bytes: decoding, the record line the browser
// shows and the purge's day number. A record goes back out byte for byte,
// the line never carries a control character and keeps its columns, and the
// purge switch parser takes any text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "users/qovuser3_purge_rules.h"
#include "users/qovuser3_record_line.h"
#include "users/user_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::users;
  for (std::size_t at = 0; at + kUserRecordSize <= size; at += kUserRecordSize) {
    UserRecord record = DecodeUserRecord(data + at);
    std::uint8_t back[kUserRecordSize];
    EncodeUserRecord(record, back);
    if (std::memcmp(back, data + at, kUserRecordSize) != 0) std::abort();
    std::string line = RecordLine(record);
    for (char c : line) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u < 32 || u == 127) std::abort();
    }
    // Name and password columns are fixed; the rest is short.
    if (line.size() < 58 + 10 || line.size() > 58 + 11 + 12) std::abort();
    if (line.substr(41, 17).find_first_not_of("* ") != std::string::npos) std::abort();
    (void)DayNumberOf(record.lastCallDate);
  }
  ParsedPurgeSwitch parsed =
      ParsePurgeSwitch(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.value && (parsed.value->days < 0 || parsed.value->days > kMaxPurgeDays)) std::abort();
  return 0;
}

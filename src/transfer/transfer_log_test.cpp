#include "transfer/transfer_log.h"

#include <gtest/gtest.h>

namespace qov::transfer {
namespace {

TEST(TransferLog, LineNamesEverything) {
  TransferRecord r{2, "JOHN SMITH", "download", "CHESS.ZIP", 35000, "sent"};
  EXPECT_EQ(TransferLogLine({2026, 12, 5}, {9, 7, 0, 0}, r),
            "05-12-26 09.07  Transfer node 2  download  CHESS.ZIP  35000 bytes  sent  by JOHN SMITH");
}

// Whatever a caller calls himself or his file, the line has none of the
// shapes the call log's readers look for.
TEST(TransferLog, CallerTextNeverMakesALogOnOrElapsedShape) {
  for (const char* text : {"12:45678 | JOHN", "X| Elapsed", "BAUD", "9600 BAUD", "A:B|C"}) {
    TransferRecord r{1, text, "upload", text, 1, text};
    std::string line = TransferLogLine({2026, 1, 1}, {23, 59, 0, 0}, r);
    EXPECT_EQ(line.find(':'), std::string::npos) << line;
    EXPECT_EQ(line.find('|'), std::string::npos) << line;
    EXPECT_EQ(line.find("BAUD"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace qov::transfer

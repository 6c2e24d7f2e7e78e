// Fixtures of the unit tests of the message base files.
#pragma once

#include <string>

#include "harness/board.h"
#include "messages/header_record.h"

namespace qov::messages::testing {

// The board directory of the message base tests.
using ScratchDir = test::Board;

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

// The callers' message door: the areas a caller may read, reading new
// messages and any other, threads and searches, and writing new messages
// and replies with the suite's own line editor, on the base the sysop's
// message tool keeps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/header_record.h"
#include "messages/message_areas.h"

namespace qov::messages {

// Who reads: his name as the base keeps names, his validation level and
// whether he is the sysop.
struct Reader {
  std::string name;
  std::uint16_t level = 0;
  bool sysop = false;
};

// The caller may read the area: the sysop always; anybody else with at
// least the area's level and, when it has a member list, his own name on
// it. listLines are the member list's lines (ignored without a list);
// listMissing says the list could not be read, which lets nobody but the
// sysop in.
bool MayReadArea(const Reader& reader, const MessageArea& area,
                 const std::vector<std::string>& listLines, bool listMissing);

// The caller may see the message: any that is not private; a private one
// only its author, its addressee and the sysop.
bool MayReadMessage(const Reader& reader, const HeaderRecord& header);

// Runs the door for the command words; returns when the door ends.
void RunReader(const std::vector<std::string>& words);

}  // namespace qov::messages

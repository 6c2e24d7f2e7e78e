// What a caller may read of the message base: the areas open to him, the
// messages in them he may see, and those to him that he has not received
// yet. The message door reads by these rules, and the front door counts a
// caller's new mail at log-on by the same ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/area_files.h"
#include "messages/header_record.h"
#include "messages/message_areas.h"
#include "messages/settings.h"

namespace qov::messages {

// Who reads: his name as the base keeps names, his validation level and
// whether he is the sysop.
struct Reader {
  std::string name;
  std::uint16_t level = 0;
  bool sysop = false;
};

// The reader of a user record's name and level on this base: the name
// tidied as the base keeps names, with no control byte, cut to a header's
// field.
Reader ReaderOf(const Settings& settings, std::string_view name, std::uint16_t level);

// The caller may read the area: the sysop always; anybody else with at
// least the area's level and, when it has a member list, his own name on
// it. listLines are the member list's lines (ignored without a list);
// listMissing says the list could not be read, which lets nobody but the
// sysop in.
bool MayReadArea(const Reader& reader, const MessageArea& area,
                 const std::vector<std::string>& listLines, bool listMissing);

// The same with the area's member list read from the host main directory.
bool MayReadArea(const Settings& settings, const Reader& reader, const MessageArea& area);

// The caller may see the message: any that is not private; a private one
// only its author, its addressee and the sysop.
bool MayReadMessage(const Reader& reader, const HeaderRecord& header);

// An area the caller may read.
struct OpenArea {
  std::size_t number = 0;  // in the area list, from 1
  MessageArea area;
  AreaDirectories dirs;
  std::string key() const;  // the same for every name of its index directory
};

// The areas of the base open to the reader, in the list's order (one area
// standing for the whole base without an area list). startHere: the place
// among them of the list's start area, 0 when it is not open to him.
std::vector<OpenArea> ReadableAreas(const Settings& settings, const Reader& reader,
                                    std::size_t* startHere = nullptr);

// A message as the caller sees it: its number in the area and its header.
struct Shown {
  std::uint32_t number = 0;
  HeaderRecord header;
};

// The headers of the area the reader may see, in index order.
std::vector<Shown> VisibleMessages(const Reader& reader, const OpenArea& area);

// The message is addressed to the reader.
bool ToReader(const Reader& reader, const HeaderRecord& header);

// The messages to the reader in the areas that he has not received yet.
std::size_t NewMessagesTo(const Reader& reader, const std::vector<OpenArea>& areas);

// What a caller is told of them.
std::string NewMailNotice(std::size_t waiting);

}  // namespace qov::messages

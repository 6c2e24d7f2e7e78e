/*
 * Works out what one reader may see of the message base. ReadableAreas filters the area list
 * through MayReadArea, VisibleMessages filters an area's index through MayReadMessage, and
 * NewMessagesTo counts over both results. Nothing is kept between calls: member lists and indexes
 * are read from disk again each time. Apart from the sysop check, names are compared exactly, so a
 * reader's name must already have the form ReaderOf gives it.
 */
#include "messages/reader_areas.h"

#include <optional>

#include "messages/message_index.h"
#include "messages/text_util.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::messages {

namespace pf = qov::platform;

namespace {

constexpr std::size_t kMemberLine = 60;

std::vector<std::string> ReadMemberList(const std::string& path, bool& missing) {
  std::vector<std::string> lines;
  pf::LineReader reader(path, kMemberLine);
  // Tells an unreadable list from an empty one; in both cases no lines come back.
  missing = !pf::FileExists(path) || !reader.isOpen();
  std::string line;
  while (!missing && reader.Next(line)) lines.push_back(line);
  return lines;
}

// The areas of the base; one area standing for the whole base without an
// area list.
std::vector<OpenArea> AllAreas(const Settings& s, std::size_t& start) {
  std::vector<OpenArea> out;
  start = 0;
  std::optional<AreaList> list =
      s.multiArea ? ReadMessageAreas(s.hostMain, false) : std::nullopt;
  if (!list || list->areas.empty()) {
    OpenArea one;
    one.number = 1;
    one.area.description = "Messages";
    // The single area uses the two host directories, while a listed area has its own path for
    // both.
    one.dirs = {s.hostMain, s.hostMess};
    out.push_back(one);
    return out;
  }
  start = list->startArea;
  for (std::size_t i = 0; i < list->areas.size(); ++i) {
    OpenArea a;
    // Numbered before any filtering, so an area keeps its number for every caller, whatever is
    // closed to him.
    a.number = i + 1;
    a.area = list->areas[i];
    a.dirs = {a.area.path, a.area.path};
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace

Reader ReaderOf(const Settings& settings, std::string_view name, std::uint16_t level) {
  Reader r;
  // Cut to the same length as a header's names, or a long name would never equal the one in its
  // own messages.
  r.name = pf::InertText(TidyName(name), '\0').substr(0, kHeaderTextLength);
  r.level = level;
  r.sysop = EqualNoCase(r.name, settings.sysop);
  return r;
}

// Upper case makes paths that differ only in case share one last-read pointer.
std::string OpenArea::key() const { return Upper(dirs.indexDirectory); }

bool MayReadArea(const Settings& settings, const Reader& reader, const MessageArea& area) {
  bool missing = false;
  std::vector<std::string> list;
  if (!area.memberListFile.empty())
    list = ReadMemberList(JoinPath(settings.hostMain, area.memberListFile), missing);
  return MayReadArea(reader, area, list, missing);
}

std::vector<OpenArea> ReadableAreas(const Settings& settings, const Reader& reader,
                                    std::size_t* startHere) {
  std::vector<OpenArea> out;
  std::size_t startArea = 0;
  if (startHere) *startHere = 0;
  for (OpenArea& a : AllAreas(settings, startArea)) {
    if (!MayReadArea(settings, reader, a.area)) continue;
    // out.size() is the index this area is about to get. With area 2 of three closed and startArea
    // 2, area 3 matches and startHere becomes 1.
    if (startHere && a.number == startArea + 1) *startHere = out.size();
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<Shown> VisibleMessages(const Reader& reader, const OpenArea& a) {
  std::vector<Shown> out;
  MessageIndex index;
  if (!index.Open(a.dirs.indexDirectory)) return out;
  std::uint32_t count = index.Count();
  for (std::uint32_t k = 0; k < count; ++k) {
    // Widened before multiplying, so the offset is not cut to 32 bits in a large index.
    std::optional<HeaderRecord> h = index.ReadAt(static_cast<std::uint64_t>(k) * kHeaderSize);
    // An unreadable record ends the list; the headers before it are still returned.
    if (!h) break;
    // The number is the place in the whole index, so hidden messages leave gaps instead of
    // shifting the later ones.
    if (MayReadMessage(reader, *h)) out.push_back({k + 1, std::move(*h)});
  }
  return out;
}

bool ToReader(const Reader& reader, const HeaderRecord& h) { return h.to == reader.name; }

std::size_t NewMessagesTo(const Reader& reader, const std::vector<OpenArea>& areas) {
  std::size_t waiting = 0;
  for (const OpenArea& a : areas)
    for (const Shown& s : VisibleMessages(reader, a)) waiting += ToReader(reader, s.header) && !s.header.received;
  return waiting;
}

std::string NewMailNotice(std::size_t waiting) {
  return "You have " + std::to_string(waiting) + " new messages to you";
}

bool MayReadArea(const Reader& reader, const MessageArea& area,
                 const std::vector<std::string>& listLines, bool listMissing) {
  // Must stay first: the sysop gets in even when the level is too low or the member list is
  // missing.
  if (reader.sysop) return true;
  if (reader.level < area.level) return false;
  if (area.memberListFile.empty()) return true;
  if (listMissing) return false;
  // The caller's whole name, not a name it begins.
  for (const std::string& line : listLines) {
    // The first blank line ends the member list; names below it do not count.
    if (Trim(line).empty()) return false;
    if (MemberListName(line) == reader.name) return true;
  }
  return false;
}

bool MayReadMessage(const Reader& reader, const HeaderRecord& h) {
  return !h.isPrivate || reader.sysop || h.from == reader.name || h.to == reader.name;
}

}  // namespace qov::messages

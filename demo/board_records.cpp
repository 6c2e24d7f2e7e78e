// The demo board's records and file areas: the user file, the message base,
// the host's directory file and the three file areas with the part of their
// lists that was there before today's uploads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "demo/board_writer.h"
#include "filelist/list_format.h"
#include "messages/header_record.h"
#include "users/user_record.h"

namespace qov::demo {
namespace {

std::string RecordBytes(const std::uint8_t* p, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(p), size);
}

struct DemoUser {
  const char* name;
  const char* password;
  int level;
  bool ansi, hotKeys, expert;
  int lastCallDaysAgo;  // -1: never called
  int editor;
  bool sysop = false;   // in the sub-sysop list: the sysop menu is his
};

// A password nobody can guess from the demo's sources.
std::string RandomPassword() {
  static const char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device random;
  std::string password;
  for (int i = 0; i < 12; ++i) password += kLetters[random() % (sizeof kLetters - 1)];
  return password;
}

bool WritePrivateFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && ok;
}

struct DemoMessage {
  std::uint16_t thread;  // 0: starts its own conversation
  int daysAgo;
  std::uint32_t time;
  const char* from;
  const char* to;
  const char* subject;
  bool isPrivate, received;
  std::vector<std::string> text;
};

bool WriteArea(BoardWriter& w, const std::string& dir, const std::vector<DemoMessage>& messages) {
  std::string index;
  std::uint16_t number = 0;
  for (const DemoMessage& m : messages) {
    ++number;
    messages::HeaderRecord h;
    h.textNumber = number;
    h.threadNumber = m.thread ? m.thread : number;
    h.date = DaysAgo(m.daysAgo).packed().value;
    h.time = m.time;
    h.from = m.from;
    h.to = m.to;
    h.subject = m.subject;
    h.isPrivate = m.isPrivate;
    h.received = m.received;
    h.startsThread = m.thread == 0;
    std::array<std::uint8_t, messages::kHeaderSize> bytes = messages::EncodeHeader(h);
    index += RecordBytes(bytes.data(), bytes.size());
    if (!w.Text(dir + "/" + std::to_string(number) + ".MSG", m.text)) return false;
  }
  return w.Bytes(dir + "/MESSAGE.IDX", index);
}

// One file of an area: its name, size and, when it was already in the list
// before today, its description there.
struct AreaFile {
  const char* name;
  std::size_t bytes;
  const char* oldDescription;  // nullptr: uploaded since the last compile
};

bool WriteFileArea(BoardWriter& w, const std::string& dir, const std::vector<AreaFile>& files) {
  std::string oldList;
  filelist::ColourCodes codes = filelist::BuildColourCodes(filelist::ListColours{});
  for (const AreaFile& f : files) {
    if (!w.Filler(dir + "/" + f.name, f.bytes)) return false;
    if (f.oldDescription) {
      oldList += filelist::FormatListLine(codes, {filelist::PaddedName(f.name),
                                                  filelist::SizeInKilobytes(f.bytes),
                                                  f.oldDescription, false}) +
                 "\r\n";
    }
  }
  return oldList.empty() || w.Bytes(dir + "/" + filelist::kDefaultListName, oldList);
}

}  // namespace

bool WriteUsers(BoardWriter& w, const std::string& sysopPasswordsFile) {
  const DemoUser users[] = {
      {"ANNA BELL", "LIGHTHOUSE", 9, true, true, true, 0, 1, true},
      {"JOHN SMITH", "HARBOUR", 5, true, true, false, 3, 2, true},
      {"MARY JONES", "FERRY", 7, true, false, false, 0, 0},
      {"PETER PAN", "NEVERLAND", 2, false, false, false, 0, 3},
      {"OLD TIMER", "MODEM", 1, false, false, false, 400, 0},
      {"NEW CALLER", "WELCOME", 0, true, false, false, -1, 0},
  };
  std::string file, sysopPasswords;
  for (const DemoUser& u : users) {
    users::UserRecord r;
    r.name = u.name;
    r.password = u.password;
    if (u.sysop && !sysopPasswordsFile.empty()) {
      r.password = RandomPassword();
      sysopPasswords += std::string(u.name) + "  " + r.password + "\n";
    }
    r.validationLevel = static_cast<std::uint8_t>(u.level);
    r.ansi = u.ansi;
    r.hotKeys = u.hotKeys;
    r.expert = u.expert;
    r.editor = static_cast<std::uint8_t>(u.editor);
    if (u.lastCallDaysAgo >= 0) r.lastCallDate = DaysAgo(u.lastCallDaysAgo).packed();
    std::uint8_t bytes[users::kUserRecordSize];
    users::EncodeUserRecord(r, bytes);
    file += RecordBytes(bytes, sizeof bytes);
  }
  if (!sysopPasswordsFile.empty() && !WritePrivateFile(sysopPasswordsFile, sysopPasswords)) {
    w.Fail(sysopPasswordsFile);
    return false;
  }
  return w.Bytes("BBS/USER.HST", file);
}

bool WriteMessageBase(BoardWriter& w) {
  // Two areas: the start area open to all, the second for level 5 and up,
  // without private messages, with its own member list.
  bool ok = w.Text("BBS/MESSAGES.HST",
                   {"C:\\BBS\\MAIL\\GENERAL;S;^X3General chat;Y;",
                    "C:\\BBS\\MAIL\\SYSOPS;5;^X4Sysops' corner;N;MSYSOPS.LST"});
  ok = ok && w.Text("BBS/MSYSOPS.LST", {"ANNA BELL", "JOHN SMITH"});
  ok = ok && WriteArea(w, "BBS/MAIL/GENERAL",
                       {{0, 6, 9 * 3600 + 12 * 60, "MARY JONES", "ALL", "Ferry timetable", false,
                         false,
                         {"The summer timetable of the ferry is in the Utilities area,",
                          "as FERRY.TXT. Enjoy the crossing!", "", "Mary"}},
                        {1, 5, 18 * 3600 + 40 * 60, "PETER PAN", "MARY JONES", "Ferry timetable",
                         false, true,
                         {"Thanks Mary, just what I needed.", "", "Peter"}},
                        {0, 2, 21 * 3600 + 5 * 60, "PETER PAN", "JOHN SMITH", "Chess tonight?",
                         false, false,
                         {"Hello John,", "", "fancy a game of chess tonight? The new CHESS.ZIP",
                          "in the Games area plays against you too.", "", "Peter"}},
                        {0, 1, 8 * 3600 + 30 * 60, "ANNA BELL", "ALL", "Club night on Monday",
                         false, false,
                         {"Club night at the harbour on Monday, from eight.",
                          "Bring your modem stories.", "", "Anna, co-sysop"}}});
  ok = ok && WriteArea(w, "BBS/MAIL/SYSOPS",
                       {{0, 4, 22 * 3600, "ANNA BELL", "JOHN SMITH", "Backups", true, false,
                         {"John, the nightly jobs now back up the user file.",
                          "Please check the log now and then.", "", "Anna"}},
                        {1, 3, 7 * 3600 + 15 * 60, "JOHN SMITH", "ANNA BELL", "Backups", true,
                         true,
                         {"> John, the nightly jobs now back up the user file.", "",
                          "Thanks, I will.", "", "John"}}});
  return ok;
}

bool WriteFileAreas(BoardWriter& w) {
  // The areas of the host: open to all; level 7 (above the demo caller's 5);
  // members only (the demo caller is not in the list); the callers' uploads.
  bool ok = w.Text("BBS/FILES.HST",
                   {"C:\\FILES\\UTILS;0;Utilities and archivers",
                    "C:\\FILES\\GAMES;7;Games",
                    "C:\\FILES\\SYSOP;0;The sysops' shelf;FSYSOPS.LST",
                    "C:\\FILES\\UPLOADS;0;Uploads from callers"});
  ok = ok && w.Text("BBS/FSYSOPS.LST", {"ANNA BELL", "MARY JONES   (co-sysop since 1994)"});
  ok = ok && WriteFileArea(w, "FILES/UTILS",
                           {{"ARCHIVER.ZIP", 61440, "The archiver every caller needs"},
                            {"DISKTOOL.ZIP", 88200, "Checks and mends floppy disks"},
                            {"EDITOR.ZIP", 123000, "A small full-screen text editor"},
                            {"FERRY.TXT", 2100, "Summer timetable of the ferry"},
                            {"TERMINAL.ZIP", 240500, nullptr},
                            {"UNPACK.ZIP", 30100, nullptr}});
  ok = ok && WriteFileArea(w, "FILES/GAMES",
                           {{"BLOCKS.ZIP", 45000, nullptr},
                            {"CHESS.ZIP", 310000, "Chess with a strong opponent"},
                            {"STARTREK.ZIP", 150000, "Trek across the galaxy in text"}});
  ok = ok && WriteFileArea(w, "FILES/SYSOP",
                           {{"BBSKIT.ZIP", 512000, "Everything to set up a board"},
                            {"NODELIST.ZIP", 96000, nullptr}});
  // The callers' uploads, with the list the transfer door appends to.
  ok = ok && WriteFileArea(w, "FILES/UPLOADS", {{"WELCOME.TXT", 1200, "Say hello: upload a file here"}});
  return ok;
}

bool WriteHostDirectory(BoardWriter& w) {
  // KEVARDON.DIR: 137-byte records whose first 30 bytes are a name.
  const char* const names[] = {"MAIN BOARD", "FILES", "MESSAGES", "GAMES ONLINE", "CHAT"};
  std::string file;
  for (const char* name : names) {
    std::array<std::uint8_t, 137> record{};
    platform::PutText(record.data(), 30, name);
    file += RecordBytes(record.data(), record.size());
  }
  bool ok = w.Bytes("BBS/KEVARDON.DIR", file);
  // The host itself is not part of the suite: a stand-in shows what it got.
  ok = ok && w.Script("BBS/kevardon",
                      {"printf '\\r\\nKEVARDON (a stand-in for the host) started with: %s\\r\\n' \"$*\"",
                       "printf 'The host would now answer callers.\\r\\n\\r\\n'"});
  return ok;
}

}  // namespace qov::demo

#include "messages/validation.h"

#include <optional>

#include "messages/browser_screen.h"
#include "messages/message_commands.h"
#include "messages/text_util.h"
#include "platform/ascii.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "platform/text_lines.h"
#include "users/user_file_writes.h"
#include "users/user_record.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

constexpr std::size_t kMemberLine = 60;
constexpr std::size_t kAreaFieldSize = 3;

std::uint8_t RequiredLevel(const Tool& tool) { return tool.multiArea ? tool.area().level : 0; }

// The user file for reading, or the end of the run when it cannot be
// opened; changes go through the user file's locked writes.
users::UserFile OpenUserFile(const Tool& tool) {
  std::optional<users::UserFile> file =
      users::UserFile::Open(users::UserFilePath(tool.settings.hostMain), false);
  if (!file) EndWithError(tool, " Error opening USER.HST.\r\n\r\n");
  return std::move(*file);
}

}  // namespace

void EndWithText(std::string_view text) {
  pf::EndScreen();
  pf::ConsoleWrite(text);
  pf::ExitProgram(0);
}

void EndWithError(const Tool& tool, std::string_view text) {
  if (!tool.batch()) EndWithText(text);
  pf::EndScreen();
  pf::ConsoleWrite(text);
  // The log gets the first line that says what is wrong (not the banner).
  for (const std::string& line : pf::SplitLines(text, text.size() + 1)) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed == kBanner) continue;
    pf::ReportFailure(trimmed);
    break;
  }
  pf::ExitProgram(pf::kExitFailed);
}

UserCheck ValidateUser(Tool& tool, std::string_view name, bool checkOnly) {
  UserCheck result;
  users::UserFile file = OpenUserFile(tool);
  std::optional<users::UserRecord> found = file.FindCaller(name);
  if (!found) return result;
  users::UserRecord& record = *found;
  result.found = true;
  if (checkOnly) {
    if (record.validationLevel >= RequiredLevel(tool)) {
      result.pass = true;
      return result;
    }
    if (Ask(tool, " Insufficient Validation level. Validate Y/N? : ", 'Y') != BoxAnswer::Yes)
      return result;
    ValidateUser(tool, name, false);
    result.pass = true;
    return result;
  }
  // The one-character field shows a level above 9 (one the host set) as 9.
  const std::string shown(1, static_cast<char>('0' + (record.validationLevel > 9 ? 9 : record.validationLevel)));
  std::string level = shown;
  bool typed = false;
  if (!InputBox(tool, "Validate", record.name + " : ", level, 1, &typed)) return result;
  // A typed character stands for its distance from "0"; anything past 9 is
  // 9 (so typing the 9 shown over a higher level sets 9). A field left as
  // shown, or emptied, keeps the level.
  if (typed && !level.empty()) {
    int value = static_cast<unsigned char>(level[0]) - '0';
    const auto newLevel = static_cast<std::uint8_t>(value < 0 || value > 9 ? 9 : value);
    // Only the level goes in, into the record as it stands under the lock.
    users::UpdateOutcome written =
        users::UpdateCaller(users::UserFilePath(tool.settings.hostMain), name,
                            [newLevel](users::UserRecord& r) { r.validationLevel = newLevel; });
    if (written == users::UpdateOutcome::NotFound || written == users::UpdateOutcome::Failed) {
      Notice(tool, "Unable to write USER.HST. Press any key.");
      return result;
    }
  }
  result.pass = true;
  return result;
}

bool CheckAddressee(Tool& tool, std::string_view name) {
  if (name != "ALL") {
    UserCheck check = ValidateUser(tool, name, true);
    if ((!check.pass || !check.found) &&
        Ask(tool, " User not found. Still Create/Edit Y/N? : ", 'Y') != BoxAnswer::Yes)
      return false;
  }
  if (tool.multiArea && !tool.area().memberListFile.empty() && !IsAreaMember(tool, name)) {
    if (Ask(tool, " User not in Member List. Add to list Y/N : ", 'Y') != BoxAnswer::Yes)
      return false;
    return AddToMemberList(tool, name);
  }
  return true;
}

bool IsAreaMember(Tool& tool, std::string_view name) {
  const std::string& list = tool.area().memberListFile;
  if (list.empty()) return true;
  std::string path = JoinPath(tool.settings.hostMain, list);
  pf::LineReader reader(path, kMemberLine);
  if (!pf::FileExists(path) || !reader.isOpen()) {
    Notice(tool, "Unable to find Member list. Press any key.");
    return false;
  }
  std::string wanted = Upper(name);
  std::string line;
  while (reader.Next(line)) {
    if (Trim(line).empty()) return false;
    if (StartsWith(MemberListName(line), wanted)) return true;
  }
  return false;
}

bool AddToMemberList(Tool& tool, std::string_view name) {
  std::string typed;
  if (!InputBox(tool, "Add to Member List", "Area Number : ", typed, kAreaFieldSize)) return false;
  std::string digits = Trim(typed);
  long n = digits.find_first_not_of("0123456789") == std::string::npos ? LeadingNumber(digits, 1000) : 0;
  if (n < 1 || n > static_cast<long>(tool.areas.size()) || !tool.multiArea) {
    Notice(tool, "No such Area. Press any key.");
    return false;
  }
  const MessageArea& area = tool.areas[static_cast<std::size_t>(n - 1)];
  if (area.memberListFile.empty()) {
    Notice(tool, "No Member list for this Area. Press any key.");
    return false;
  }
  std::string path = JoinPath(tool.settings.hostMain, area.memberListFile);
  if (!pf::FileExists(path)) EndWithError(tool, "\r\nUnable to find " + path + "\r\n");
  // The list holds one name per line: a control character (a line end
  // above all) in a name from a message header must not add a second one.
  std::string wanted = pf::InertText(name);
  // The list's one lock, from the check to the append, so that the same
  // name added twice at once, or a removal rewriting the list meanwhile,
  // cannot double it or lose it.
  pf::FileLock lock = pf::FileLock::Take(path);
  if (!lock) {
    Notice(tool, "Unable to write the Member list. Press any key.");
    return false;
  }
  std::optional<std::string> bytes = pf::ReadWholeFile(path);
  for (const std::string& line : pf::SplitLines(bytes.value_or(""), kMemberLine)) {
    if (Upper(line) == wanted) {
      Notice(tool, "User is already in the List. Press any key.");
      return false;
    }
  }
  // One write at the end; a last line without its line end gets one first,
  // so the new name never runs on from it.
  std::string entry = wanted + "\r\n";
  if (bytes && !bytes->empty() && bytes->back() != '\n' && bytes->back() != '\r')
    entry = "\r\n" + entry;
  pf::File file = pf::OpenFile(path, pf::OpenMode::Append);
  if (file.isOpen() && file.Write(entry) && file.Close()) return true;
  Notice(tool, "Unable to write the Member list. Press any key.");
  return false;
}

}  // namespace qov::messages

namespace qov::messages {

void ValidateAuthor(Tool& tool) { ValidateUser(tool, tool.browser.current.from, false); }

void IncludeAuthor(Tool& tool) {
  if (!tool.settings.multiArea) return;
  if (!tool.multiArea) {
    Notice(tool, "No Member list for this Area. Press any key.");
    return;
  }
  // The list shows its own notice when the name could not be added.
  (void)AddToMemberList(tool, tool.browser.current.from);
}

}  // namespace qov::messages

/*
 * Sorts the command line into one of three modes and holds the usage text. ParseToolCommand's
 * result steers the switch in main, and RunPurge also prints ToolUsage when a switch has no
 * digits. The purge switch is passed on as typed; ParsePurgeSwitch judges its number later.
 */
#include "users/qovuser3_command_line.h"

#include "platform/ascii.h"
#include "users/qovuser3_record_line.h"
#include "users/user_record.h"

namespace qov::users {

ToolCommand ParseToolCommand(const std::vector<std::string>& words) {
  ToolCommand command;
  // No words leave the defaults: browse from the first record.
  if (words.empty()) return command;
  std::string head = platform::AsciiUpper(words[0].substr(0, 2));
  if (head[0] == '?' || head == "/H") {
    command.mode = ToolMode::Usage;
  } else if (head == "/N" || head == "/P") {
    command.mode = ToolMode::Purge;
    command.purgeSwitch = words[0];
  } else if (head == "HN") {
    command.lineCommands = true;
  } else {
    // Each word and one blank, cut to the field, then the last character
    // (normally that blank) dropped.
    std::string name;
    for (const std::string& w : words) name += w + " ";
    // Cutting comes before dropping: a joined name of 41 characters or more keeps 40, while "smith
    // " just loses its blank. At least one blank was added, so pop_back has a character to take.
    name.resize(std::min(name.size(), kNameSize));
    name.pop_back();
    command.startName = platform::AsciiUpper(name);
  }
  return command;
}

std::string ToolUsage() {
  return "\r\n"
         "Correct Syntax is:-\r\n"
         "\r\n"
         "QOVUSER3 (<name>) (/N:nnnn) (/P:nnnn)\r\n"
         "\r\n"
         "<name> is optional and may be the name or any part of a User's name\r\n"
         "/N:nnn is optional and will delete all Users who last used the service \r\n"
         "       'nnnn' or more days previously, without prompting.\r\n"
         "/P:nnn is optional and will delete all Users who last used the service \r\n"
         "       'nnnn' or more days previously, prompting for each entry.\r\n"
         "\r\n";
}

}  // namespace qov::users

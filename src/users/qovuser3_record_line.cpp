/*
 * Builds the display text of a user record. RecordLine joins the columns from left to right, and
 * NameColumn also serves the purge messages. Text from the file passes through ConsoleSafe before
 * it is padded, and the password's characters never enter the line.
 */
#include "users/qovuser3_record_line.h"

#include "platform/ascii.h"

#include <cstdio>


namespace qov::users {

std::string ConsoleSafe(std::string_view text) { return platform::InertText(text); }

std::string LeftJustified(std::string_view text, std::size_t width) {
  std::string out(text);
  // Nothing is cut here, so a text wider than its column pushes the later ones to the right.
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string NameColumn(const UserRecord& record) {
  return LeftJustified(ConsoleSafe(record.name), kNameSize);
}

char EditorLetter(std::uint8_t editor) {
  switch (editor) {
    case 1: return 'B';
    case 2: return 'P';
    case 3: return 'F';
    default: return ' ';
  }
}

std::string DateColumn(platform::PackedDate date) {
  // Zero would otherwise print as day 0 of month 0.
  if (date.empty()) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%2d/%02d/%02d", date.day(), date.month(), date.year() % 100);
  return text;
}

std::string RecordLine(const UserRecord& r) {
  std::string line = NameColumn(r);
  // One star for each character: the length shows, the password does not.
  line += LeftJustified(std::string(r.password.size(), '*'), kPasswordSize);
  // Two columns with no blank after them, so level 10 runs into the next letter as "10T".
  line += LeftJustified(std::to_string(r.validationLevel), 2);
  line += r.ansi ? "A " : "T ";
  line += r.hotKeys ? "H " : "  ";
  line += r.expert ? "E " : "  ";
  line += EditorLetter(r.editor);
  line += ' ';
  line += DateColumn(r.lastCallDate);
  return line;
}


}  // namespace qov::users

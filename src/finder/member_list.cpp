/*
 * Decides whether a caller stands in a member list by bringing both sides to the same form: two
 * words, one blank, upper case. The list is read line by line up to the first match.
 */
#include "finder/member_list.h"

#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "platform/wildcard.h"

namespace qov::finder {
namespace {

constexpr std::size_t kLineWidth = 513;

using platform::TrimBlanks;

}  // namespace

std::string CallerMemberText(std::string_view firstName, std::string_view lastName) {
  std::string text(TrimBlanks(firstName));
  text += ' ';
  text += TrimBlanks(lastName);
  text = platform::AsciiUpper(text);
  return text;
}

std::string MemberLineText(std::string_view line) {
  // "  john    smith   (remark)" is trimmed, cut at the first blank to "john", then "smith" is
  // taken up to the next blank. A line of one word has no gap and stays that word.
  line = TrimBlanks(line);
  std::size_t gap = line.find(' ');
  std::string text(line.substr(0, gap));
  if (gap != std::string_view::npos) {
    std::string_view rest = TrimBlanks(line.substr(gap));
    text += ' ';
    text += rest.substr(0, rest.find(' '));
  }
  text = platform::AsciiUpper(text);
  return text;
}

bool MemberLineMatches(std::string_view line, std::string_view callerText) {
  return platform::WildcardMatch(MemberLineText(line), platform::LiteralPattern(callerText));
}

MemberLookup IsMember(std::string_view listPath, std::string_view callerText) {
  // Asked first, so a missing list is told apart from a list without the caller.
  if (!platform::FileExists(listPath)) return MemberLookup::ListMissing;
  platform::LineReader reader(listPath, kLineWidth);
  std::string line;
  while (reader.Next(line))
    if (MemberLineMatches(line, callerText)) return MemberLookup::Member;
  return MemberLookup::NotMember;
}

}  // namespace qov::finder

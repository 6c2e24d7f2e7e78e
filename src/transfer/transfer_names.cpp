#include "transfer/transfer_names.h"

#include <cstring>

#include "filelist/list_format.h"
#include "finder/strip_codes.h"
#include "platform/ascii.h"

namespace qov::transfer {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// Letters, digits and the few marks DOS names allow.
bool NameCharacter(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 128) return false;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$&'()-@_`{}~", c) != nullptr && c != '\0';
}

// The characters of a name part that may stand in a DOS name, upper case.
std::string CleanPart(std::string_view part, std::size_t width) {
  std::string out;
  for (std::size_t i = 0; i < part.size() && out.size() < width; ++i)
    if (NameCharacter(part[i])) out += platform::AsciiUpper(part[i]);
  return out;
}

}  // namespace

bool NameLeavesArea(std::string_view typed) {
  return typed.find_first_of("\\/:") != std::string_view::npos ||
         typed.find("..") != std::string_view::npos;
}

std::optional<std::string> SafeUploadName(std::string_view received) {
  std::size_t slash = received.find_last_of("\\/");
  if (slash != std::string_view::npos) received.remove_prefix(slash + 1);
  // Colour codes go with the digits they take, as in the mailbag.
  std::string plain = finder::StripCodes(received, finder::StripRule::Finder);
  received = plain;
  std::size_t point = received.rfind('.');
  std::string_view base = received, extension;
  if (point != std::string_view::npos) {
    base = received.substr(0, point);
    extension = received.substr(point + 1);
  }
  std::string name = CleanPart(base, kBaseLength);
  if (name.empty()) return std::nullopt;
  std::string ext = CleanPart(extension, kExtensionLength);
  if (!ext.empty()) name += "." + ext;
  if (name == filelist::kDefaultListName) return std::nullopt;
  return name;
}

std::string PrintableName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '?';
  }
  return out;
}

}  // namespace qov::transfer

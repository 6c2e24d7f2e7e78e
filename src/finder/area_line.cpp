#include "finder/area_line.h"

#include <string>

#include "platform/ascii.h"
#include "platform/decimal.h"

namespace qov::finder {
namespace {

constexpr std::size_t kLevelWidth = 55;

using platform::TrimBlanks;

// Takes the text up to the next ";" (or the end) off the front of rest.
std::string_view NextField(std::string_view& rest) {
  std::size_t semi = rest.find(';');
  std::string_view field = rest.substr(0, semi);
  rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  return field;
}

std::string Field(std::string_view& rest, std::size_t width) {
  return std::string(TrimBlanks(NextField(rest).substr(0, width)));
}

// Digits only; empty when there are none.
std::optional<std::uint32_t> Decimal(std::string_view s) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // Digits beyond the largest level are that level.
  return static_cast<std::uint32_t>(platform::ParseDecimal(s, 65535).value_or(65535));
}

}  // namespace

std::uint16_t ParseLevel(std::string_view field) {
  std::optional<std::uint32_t> value = Decimal(TrimBlanks(field));
  return static_cast<std::uint16_t>(value ? *value : 65535);
}

FileArea ParseAreaLine(std::string_view line, AreaLineKind kind) {
  FileArea area;
  std::string_view rest = line;
  area.areaDir = Field(rest, kAreaTextWidth);
  area.minLevel = ParseLevel(Field(rest, kLevelWidth));
  if (kind == AreaLineKind::CdRom) area.listPath = Field(rest, kAreaTextWidth);
  area.areaName = Field(rest, kAreaTextWidth);
  area.memberList = Field(rest, kMemberListWidth);
  return area;
}

bool IsCdStartLine(std::string_view line) {
  return TrimBlanks(line).substr(0, 2) == "S:";
}

std::optional<std::uint16_t> CdStartNumber(std::string_view line) {
  // The number follows "S:" after any blanks; "S:100" counts as well as
  // "S: 100".
  std::optional<std::uint32_t> value = Decimal(TrimBlanks(TrimBlanks(line).substr(2)));
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

}  // namespace qov::finder

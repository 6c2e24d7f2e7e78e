/*
 * Builds file contents in memory and writes them below one root directory. Text, filler and script
 * output all pass through a single byte writer, so they share its directory creation and error
 * check. Failures return false, and the first failing path stays in failed_.
 */
#include "demo/board_writer.h"

#include <ctime>
#include <filesystem>
#include <fstream>

namespace qov::demo {

namespace fs = std::filesystem;

bool BoardWriter::Bytes(const std::string& rel, const std::string& bytes) {
  fs::path path = fs::path(root_) / rel;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, so a failed open, a short write and a failed flush all end here; ec needs
  // no test of its own.
  if (!out) {
    if (failed_.empty()) failed_ = path.string();
    return false;
  }
  return true;
}

bool BoardWriter::Text(const std::string& rel, const std::vector<std::string>& lines,
                       const char* lineEnd) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + lineEnd;
  return Bytes(rel, bytes);
}

bool BoardWriter::Filler(const std::string& rel, std::size_t size) {
  // Something that looks like an archive's start, then padding.
  std::string bytes = "PK\x03\x04";
  // Also cuts: a size below 4 shortens the signature.
  bytes.resize(size, '\x1a');
  return Bytes(rel, bytes);
}

bool BoardWriter::Script(const std::string& rel, const std::vector<std::string>& lines) {
  std::string bytes = "#!/bin/sh\n";
  for (const std::string& line : lines) bytes += line + "\n";
  return Bytes(rel, bytes) && Executable(rel);
}

bool BoardWriter::Executable(const std::string& rel) {
  std::error_code ec;
  fs::permissions(fs::path(root_) / rel,
                  fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  if (ec && failed_.empty()) failed_ = (fs::path(root_) / rel).string();
  return !ec;
}

DemoDay DaysAgo(int days) {
  std::time_t now = std::time(nullptr);
  std::tm tm = *std::localtime(&now);
  tm.tm_mday -= days;
  tm.tm_hour = 12;  // away from the ends of a day when the clocks change
  tm.tm_isdst = -1;
  // Normalises the fields in place: on 3 March, 5 days ago gives day -2, which becomes 26 February
  // (27 in leap years).
  std::mktime(&tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace qov::demo

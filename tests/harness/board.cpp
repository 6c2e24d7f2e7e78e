/*
 * Gives a test its own throwaway directory tree, in which it writes, reads, lists, stamps and runs
 * things by relative name. Names are resolved by Path, and the file writers end in WriteBytes,
 * which makes missing parents and then passes the file to Own. Own does nothing until GiveTo has
 * recorded a user, so GiveTo first changes what already exists and later writes follow by
 * themselves.
 */
#include "harness/board.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qov::test {

Board::Board() {
  std::string tmpl = (fs::temp_directory_path() / "qovboard-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  dir_ = tmpl;
}

Board::~Board() {
  // With an error_code a failed removal is dropped instead of thrown; an exception leaving a
  // destructor would end the whole test program.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string Board::Path(const std::string& rel) const {
  return rel.empty() ? dir_ : dir_ + "/" + rel;
}

void Board::MakeDir(const std::string& rel) const {
  fs::create_directories(Path(rel));
  Own(Path(rel));
}

void Board::GiveTo(unsigned uid, unsigned gid) {
  if (geteuid() != 0) return;
  given_ = true;
  uid_ = uid;
  gid_ = gid;
  Own(dir_);
  for (const auto& e : fs::recursive_directory_iterator(dir_)) Own(e.path().string());
}

void Board::Own(const std::string& path) const {
  if (!given_) return;
  // Climbs from the path up to the board, because create_directories may just have made the
  // parents too: for "sub/a/F" it changes F, a, sub and the board itself.
  for (fs::path p = path;; p = p.parent_path()) {
    int ignored = lchown(p.c_str(), uid_, gid_);
    (void)ignored;
    if (p.string().size() <= dir_.size() || !p.has_parent_path()) break;
  }
}

void Board::WriteText(const std::string& rel, const std::vector<std::string>& lines) const {
  WriteBytes(rel, CrLf(lines));
}

void Board::WriteBytes(const std::string& rel, const std::string& bytes) const {
  fs::path p = Path(rel);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  Own(p.string());
}

std::string Board::Read(const std::string& rel) const {
  std::ifstream f(Path(rel), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Board::Exists(const std::string& rel) const { return fs::exists(Path(rel)); }

std::vector<std::string> Board::List(const std::string& rel) const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Path(rel))) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void Board::SetStamp(const std::string& rel, int year, int month, int day, int hour,
                     int minute, int second) const {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date, so the
  // hour given is the local wall-clock hour.
  tm.tm_isdst = -1;
  struct utimbuf t;
  t.actime = t.modtime = std::mktime(&tm);
  utime(Path(rel).c_str(), &t);
}

void Board::WriteScript(const std::string& rel, const std::string& body) const {
  WriteBytes(rel, "#!/bin/sh\n" + body);
  chmod(Path(rel).c_str(), 0755);
}

RunResult Board::Run(RunSpec spec) const {
  if (spec.cwd.empty()) spec.cwd = dir_;
  else if (spec.cwd[0] != '/') spec.cwd = Path(spec.cwd);
  return RunBinary(spec);
}

}  // namespace qov::test

// The drive table: each drive letter maps to a native root directory, and
// each drive keeps its current directory as a native path under that root.
// The process's working directory is always the current drive's directory,
// so native relative paths keep working.
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/ascii.h"

namespace qov::platform {
namespace {

struct DriveTable {
  bool loaded = false;
  std::array<std::string, 26> root;  // native root, empty when not mapped
  std::array<std::string, 26> cwd;   // native current directory of each drive
  int current = 2;                   // C
};

DriveTable& Drives();

std::string NativeCwd() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// Strips trailing slashes from a native directory (but keeps "/").
std::string TrimRoot(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// A drive's root as the directory it names, symbolic links resolved: the
// working directory and ChangeDirectory's checks see physical paths, which
// must fall under the root. A root that does not exist stays as written.
std::string DriveRoot(std::string dir) {
  dir = TrimRoot(std::move(dir));
  if (char* real = realpath(dir.c_str(), nullptr)) {
    dir = real;
    std::free(real);
  }
  return dir;
}

bool IsUnder(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
          path[root.size()] == '/');
}

void Load(DriveTable& t) {
  t = DriveTable{};
  t.loaded = true;
  t.root[2] = "/";
  if (const char* map = std::getenv("QOV_DRIVES")) {
    std::string_view s(map);
    while (!s.empty()) {
      std::size_t comma = s.find(',');
      std::string_view item = s.substr(0, comma);
      if (item.size() >= 3 && std::isalpha(static_cast<unsigned char>(item[0])) &&
          item[1] == '=') {
        int d = AsciiUpper(item[0]) - 'A';
        t.root[d] = DriveRoot(std::string(item.substr(2)));
      }
      if (comma == std::string_view::npos) break;
      s.remove_prefix(comma + 1);
    }
  }
  for (int d = 0; d < 26; ++d) t.cwd[d] = t.root[d];
  // The working directory belongs to the mapped drive with the longest root
  // that holds it.
  std::string here = NativeCwd();
  int best = -1;
  for (int d = 0; d < 26; ++d) {
    if (t.root[d].empty() || !IsUnder(here, t.root[d])) continue;
    if (best < 0 || t.root[d].size() > t.root[best].size()) best = d;
  }
  if (best < 0) best = 2;
  t.current = best;
  t.cwd[best] = here;
}

DriveTable& Drives() {
  static DriveTable table;
  if (!table.loaded) Load(table);
  return table;
}

std::string JoinNative(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Finds a component in a native directory: the exact name first, then the
// first entry in name order that equals it without regard to ASCII case.
std::string MatchComponent(const std::string& dir, const std::string& name) {
  if (name == "." || name == "..") return name;
  std::string exact = JoinNative(dir.empty() ? "." : dir, name);
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return name;
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    if (n.size() != name.size()) continue;
    bool same = std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) ==
             std::tolower(static_cast<unsigned char>(b));
    });
    if (same && (best.empty() || n < best)) best = std::string(n);
  }
  closedir(d);
  return best.empty() ? name : best;
}

}  // namespace

std::size_t LastSeparator(std::string_view path) {
  std::size_t pos = path.find_last_of("\\/");
  return pos;
}

std::string WithTrailingBackslash(std::string_view dir) {
  std::string out(dir);
  if (!out.empty() && !IsPathSeparator(out.back())) out += '\\';
  return out;
}

std::optional<std::string> ResolvePath(std::string_view dosPath) {
  DriveTable& t = Drives();
  std::string_view rest = dosPath;
  int drive = -1;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    drive = AsciiUpper(rest[0]) - 'A';
    rest.remove_prefix(2);
    if (t.root[drive].empty()) return std::nullopt;
  }
  std::string base;
  if (drive < 0 && !rest.empty() && rest[0] == '/') {
    base = "/";  // a native path, whatever the drives map
  } else if (!rest.empty() && IsPathSeparator(rest[0])) {
    base = t.root[drive < 0 ? t.current : drive];
    if (base.empty()) base = "/";
  } else if (drive >= 0 && drive != t.current) {
    base = t.cwd[drive];
  }  // else relative to the process's working directory
  std::vector<std::string> comps;
  while (!rest.empty()) {
    std::size_t sep = rest.find_first_of("\\/");
    std::string comp(rest.substr(0, sep));
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    while (!comp.empty() && comp.back() == ' ') comp.pop_back();
    if (!comp.empty()) comps.push_back(std::move(comp));
  }
  std::string native = base;
  for (const std::string& c : comps) native = JoinNative(native, c);
  // A name that is there as written needs no look at its directories: one
  // lstat instead of one for every component.
  struct stat st;
  if (comps.size() > 1 && lstat(native.c_str(), &st) == 0) return native;
  native = base;
  for (const std::string& c : comps) native = JoinNative(native, MatchComponent(native, c));
  if (native.empty()) native = base.empty() ? "." : base;
  return native;
}

char CurrentDrive() { return static_cast<char>('A' + Drives().current); }

bool SetCurrentDrive(char drive) {
  DriveTable& t = Drives();
  int d = AsciiUpper(drive) - 'A';
  if (d < 0 || d >= 26 || t.root[d].empty()) return false;
  if (d == t.current) return true;
  t.cwd[t.current] = NativeCwd();
  if (chdir(t.cwd[d].c_str()) != 0) return false;
  t.current = d;
  return true;
}

std::string CurrentDirectory(char drive) {
  DriveTable& t = Drives();
  int d = drive ? AsciiUpper(drive) - 'A' : t.current;
  if (d < 0 || d >= 26) return "";
  std::string native = d == t.current ? NativeCwd() : t.cwd[d];
  const std::string& root = t.root[d];
  // A directory outside the drive reads back as the native path it is, so
  // that changing back to it lands there again.
  if (root.empty() || !IsUnder(native, root)) return native;
  std::string inside =
      root == "/" ? native.substr(1) : native.substr(std::min(native.size(), root.size() + 1));
  std::replace(inside.begin(), inside.end(), '/', '\\');
  return std::string(1, static_cast<char>('A' + d)) + ":\\" + inside;
}

bool ChangeDirectory(std::string_view dosPath) {
  DriveTable& t = Drives();
  int d = t.current;
  std::string_view rest = dosPath;
  if (dosPath.size() >= 2 && dosPath[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(dosPath[0]))) {
    d = AsciiUpper(dosPath[0]) - 'A';
    rest.remove_prefix(2);
  }
  // ".." cannot leave a drive through its DOS names; a native path, or a
  // relative one from a directory already outside the drive, goes where it
  // says.
  bool nativePath = rest.size() == dosPath.size() && !rest.empty() && rest[0] == '/';
  bool rooted = !rest.empty() && IsPathSeparator(rest[0]);
  std::string from = d == t.current ? NativeCwd() : t.cwd[d];
  bool confined = !nativePath && (rooted || IsUnder(from, t.root[d]));
  std::optional<std::string> native = ResolvePath(dosPath);
  if (!native) return false;
  struct stat st;
  if (stat(native->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  char* real = realpath(native->c_str(), nullptr);
  if (!real) return false;
  std::string full = real;
  std::free(real);
  if (confined && !IsUnder(full, t.root[d])) full = t.root[d];
  if (d == t.current) {
    if (chdir(full.c_str()) != 0) return false;
  }
  t.cwd[d] = full;
  return true;
}

void ResetDrives() { Load(Drives()); }

}  // namespace qov::platform

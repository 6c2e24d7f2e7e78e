// DOS-style paths over a POSIX file system.
//
// Programs keep paths as DOS text ("C:\BBS\USER.HST", "DOORS\FIND.EXE") and
// convert only at the system call. Both "\" and "/" separate components; a
// letter and ":" names a drive, mapped to a directory by QOV_DRIVES
// ("C=/srv/bbs,D=/mnt/cdrom"; C is "/" unless mapped). Each drive keeps its
// own current directory, as in DOS. A path that begins with "/" is native:
// it names that POSIX path whatever the drives map, while one that begins
// with "\" is rooted on the current drive. Components are found without
// regard to ASCII case and trailing blanks of a component are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qov::platform {

// True for "\" and "/", the two path separators.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Position of the last separator in a path, or npos.
std::size_t LastSeparator(std::string_view path);

// A directory as the suite stores it: with one trailing backslash added when
// it has no separator at the end; an empty directory stays empty.
std::string WithTrailingBackslash(std::string_view dir);

// The native path for a DOS path, with every existing component matched
// without regard to case. Components that do not exist keep their spelling,
// so the result also names a file about to be created. Empty when the path
// is on a drive that is not mapped.
std::optional<std::string> ResolvePath(std::string_view dosPath);

// The current drive letter (upper case).
char CurrentDrive();

// Makes a drive current: the process moves into that drive's current
// directory. False when the drive is not mapped or its directory is gone.
bool SetCurrentDrive(char drive);

// The current directory of a drive (0: the current drive) in DOS form,
// "C:\srv\bbs"; the root reads "C:\". A directory outside the drive's root
// (reached by a native path) reads back in native form, "/srv/files".
std::string CurrentDirectory(char drive = 0);

// Changes a drive's current directory, as DOS CHDIR does: a path naming
// another drive changes that drive's directory and not the current drive,
// and a native path changes the current drive's. DOS names never lead above
// a drive's root. False when the directory does not exist.
bool ChangeDirectory(std::string_view dosPath);

// Forgets the drive table and the per-drive directories, and reads
// QOV_DRIVES and the process's working directory again (tests).
void ResetDrives();

}  // namespace qov::platform

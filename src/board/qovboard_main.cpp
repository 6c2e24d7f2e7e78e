// qovboard: a new board from nothing (new), the check of a board's files
// (check), the viewer's master lists (lists), and the board without people
// that the installation carries (skeleton).
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "board/board_check.h"
#include "board/board_plan.h"
#include "board/master_lists.h"
#include "platform/ascii.h"
#include "platform/decimal.h"
#include "platform/batch_run.h"
#include "platform/files.h"
#include "platform/process.h"

using namespace qov;

namespace {

// The options, limits and defaults told here are kept by PlanFromOptions, Password and Skeleton,
// so a change there needs one here.
constexpr std::string_view kHelp =
    "Usage: qovboard new --dir DIR [--name NAME] [--sysop 'FIRST LAST']\n"
    "                    [--password-file FILE] [--port N] [--web-port N]\n"
    "                    [--signup Y|N] [--user ACCOUNT]\n"
    "       qovboard check [DIR | DIR/QOVNODE.CNF]\n"
    "       qovboard lists HOSTMAIN OUTDIR\n"
    "       qovboard skeleton OUTDIR [BINDIR]\n"
    "\n"
    "new makes a board in DIR: its directories, menus, settings, the sysop's\n"
    "record with the top level, his place in the sub-sysop and member lists,\n"
    "message and file areas, bulletins, the viewer's master lists, the date\n"
    "checkers' markers and the recipes of its supervisors and jobs. What is\n"
    "missing is asked on the terminal (the password without echo); the\n"
    "password is never taken from the command line: FILE holds it on its\n"
    "first line, '-' reads it from standard input. Run again, it changes\n"
    "nothing that exists.\n"
    "check reads every setting and menu of the board and lists each file,\n"
    "directory, door and text they name that is missing or unreadable.\n"
    "lists writes ALLFILES.TXT and NEWFILES.TXT in OUTDIR from the file areas\n"
    "of HOSTMAIN open to every caller.\n"
    "skeleton writes the board without people (for /srv/bbs, its programs in\n"
    "BINDIR, /usr/local/bin by default) into OUTDIR.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 done (check: nothing missing), 1 something missing or a\n"
    "file that cannot be written, 2 a bad command line.\n";

// For a bad command line. Each call comes before the command has written anything, so there is
// nothing to undo.
[[noreturn]] void Refuse(const std::string& message) {
  std::fprintf(stderr, "qovboard: %s (try qovboard --help)\n", message.c_str());
  std::exit(platform::kExitBadCommand);
}

// For a failure during the work. Files already made stay where they are; a later run of new keeps
// them and makes the rest.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "qovboard: %s\n", message.c_str());
  std::exit(platform::kExitFailed);
}

// The directory of the running program, taken from the kernel's link and not from argv[0]:
// "/opt/qov/bin/qovboard" gives "/opt/qov/bin". The new board's links and its run of qovevnt3
// point there.
std::string OwnDirectory() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "/usr/local/bin";
  // readlink writes no terminating zero, so the length has to come from n.
  std::string path(buf, static_cast<std::size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

// Joins a relative path to the current directory and drops slashes at the end: "bbs/" in
// "/home/ann" gives "/home/ann/bbs". "/" stays as it is, and "." parts are not resolved.
std::string Absolute(const std::string& dir) {
  std::string out = dir;
  if (out.empty() || out[0] != '/') {
    char buf[4096];
    out = std::string(getcwd(buf, sizeof buf) ? buf : "/") + "/" + out;
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// One line from a stream, without its line end.
std::optional<std::string> ReadLineFrom(std::FILE* in) {
  std::string line;
  int c;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  // Nothing means the stream ended before any character. An empty line still gives an empty
  // string, and a last line without a line end is returned whole.
  if (c == EOF && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Asks on the terminal; nothing when standard input is no terminal.
std::optional<std::string> Ask(const std::string& question, bool secret = false) {
  // Piped input is left unread here, so with --password-file - the questions asked earlier cannot
  // use up the line that holds the password.
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  // Questions go to standard error, which keeps them out of redirected output.
  std::fprintf(stderr, "%s", question.c_str());
  std::fflush(stderr);
  termios saved{};
  // Echo is touched only if the present settings could be read; otherwise there would be nothing
  // valid to put back.
  bool quiet = secret && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  std::optional<std::string> line = ReadLineFrom(stdin);
  // The settings are restored even when the read met the end of input. The Return typed was not
  // echoed either, so the line is ended here.
  if (quiet) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
  }
  return line;
}

bool Printable(const std::string& text) {
  for (char c : text) {
    if (platform::IsControlByte(c)) return false;
  }
  return true;
}

// "john  smith" gives "JOHN SMITH"; nothing unless it is two words of
// letters, digits, "-", "'" or ".", 41 characters at most in all.
std::optional<std::string> SysopName(const std::string& given) {
  std::vector<std::string> words;
  std::string word;
  // The blank added at the end closes the last word, so no separate step is needed after the loop.
  for (char c : given + " ") {
    if (c == ' ') {
      // A run of blanks meets an empty word here and adds nothing, which is why "john  smith"
      // still counts as two words.
      if (!word.empty()) words.push_back(word);
      word.clear();
      continue;
    }
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '\'' || c == '.';
    if (!ok) return std::nullopt;
    word += platform::AsciiUpper(c);
  }
  if (words.size() != 2) return std::nullopt;
  std::string name = words[0] + " " + words[1];
  // The length counts the single blank between the words: 20 and 20 letters make 41 and pass.
  if (name.size() > 41) return std::nullopt;
  return name;
}

// The upper bound is given to the parser; zero is a valid number there, so it is turned away here.
std::optional<int> Port(const std::string& text) {
  std::optional<std::uint64_t> n = platform::ParseDecimal(text, 65535);
  if (!n || *n < 1) return std::nullopt;
  return static_cast<int>(*n);
}

// Creates a file that must not exist yet, with its whole content on disk, or leaves none behind.
// Errors are collected in ok so that the descriptor is closed on every path after the open.
bool WriteNew(const std::string& path, const std::string& bytes, unsigned mode) {
  // O_EXCL makes the open fail if something took the name after the caller's lstat, even a link
  // that points nowhere.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The umask cuts the mode given to open: with umask 077 a 0644 file would come out as 0600.
  // fchmod sets the mode exactly.
  bool ok = fchmod(fd, mode) == 0;
  std::size_t done = 0;
  // write may take only a part of the bytes, so it goes on from done; an interrupted call is
  // simply repeated. Empty content skips the loop.
  while (ok && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The calls stand to the left of && so that they run even after an earlier failure.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  // A half-written file left here would be taken for an existing one by the next run and kept.
  if (!ok) unlink(path.c_str());
  return ok;
}

// Makes the files that are missing; says what it made and what it kept.
// Returns the number made.
int MakeFiles(const board::BoardPlan& plan, const std::vector<board::BoardFile>& files,
              bool quiet, bool* eventsMade) {
  int made = 0, kept = 0;
  // The owner is set only for root and a run that isn't quiet, so the skeleton's files stay with
  // whoever runs the command. New has already made sure that the account exists.
  const passwd* owner = geteuid() == 0 && !quiet ? getpwnam(plan.user.c_str()) : nullptr;
  for (const board::BoardFile& f : files) {
    std::string path = plan.root + "/" + f.rel;
    struct stat st {};
    // lstat looks at the name itself, so a link whose target is gone also counts as existing.
    // Whatever has the name is kept, without a look at its kind or content.
    if (lstat(path.c_str(), &st) == 0) {
      ++kept;
      if (!quiet) std::printf("kept  %s (it exists)\n", path.c_str());
      continue;
    }
    // A generated file is only reported to the caller, neither made nor counted here. New runs the
    // program that writes it once the loop has put the other files in place.
    if (f.generated) {
      if (eventsMade) *eventsMade = true;
      continue;
    }
    bool ok = false;
    switch (f.kind) {
      // mkdir makes one level only, so this relies on the list naming each directory before what
      // lies in it.
      case board::FileKind::Directory: ok = mkdir(path.c_str(), f.mode) == 0; break;
      case board::FileKind::Link: ok = symlink(f.content.c_str(), path.c_str()) == 0; break;
      case board::FileKind::Text:
      case board::FileKind::Bytes: ok = WriteNew(path, f.content, f.mode); break;
    }
    // Moves both access and modification time back by whole days of 86400 seconds: daysOld 1
    // stamps nightly.flg 24 hours before now. It follows the write, which would set the time anew.
    if (ok && f.daysOld > 0) {
      timespec times[2];
      clock_gettime(CLOCK_REALTIME, &times[0]);
      times[0].tv_sec -= static_cast<time_t>(f.daysOld) * 86400;
      times[1] = times[0];
      ok = utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    }
    if (!ok) Fail("cannot make " + path + ": " + std::strerror(errno));
    // Run as root, the board is made for the account it runs as, which
    // writes its user file, logs and lists.
    if (owner) {
      // lchown changes a link itself; chown would follow it and give the installed program to the
      // board's account.
      if (lchown(path.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
        Fail("cannot give " + path + " to " + plan.user + ": " + std::strerror(errno));
      }
    }
    ++made;
    if (!quiet) std::printf("made  %s\n", path.c_str());
  }
  (void)kept;
  return made;
}

// Reads all options first, then asks for what they left out, so that the order of the options
// doesn't matter. Without a terminal the directory and the sysop must be given, while name, ports
// and sign-up fall back to defaults. Nothing is written here.
board::BoardPlan PlanFromOptions(const std::vector<std::string>& args, std::string* passwordFile) {
  board::BoardPlan plan;
  plan.bindir = OwnDirectory();
  const char* user = std::getenv("USER");
  // The account the board runs as: this one, or bbs when root makes it.
  plan.user = geteuid() == 0 ? "bbs" : (user && *user ? user : "bbs");
  std::string dir, name, sysop, signUp;
  bool haveName = false, haveSysop = false, haveSignUp = false, havePort = false,
       haveWebPort = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop doesn't read
    // it as an option.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) Refuse(a + " needs a value");
      return args[++i];
    };
    if (a == "--dir") {
      dir = value();
    } else if (a == "--name") {
      name = value();
      haveName = true;
    } else if (a == "--sysop") {
      sysop = value();
      haveSysop = true;
    } else if (a == "--password-file") {
      *passwordFile = value();
    } else if (a == "--port" || a == "--web-port") {
      std::optional<int> p = Port(value());
      if (!p) Refuse(a + " needs a port number from 1 to 65535");
      (a == "--port" ? plan.port : plan.webPort) = *p;
      (a == "--port" ? havePort : haveWebPort) = true;
    } else if (a == "--signup") {
      signUp = value();
      haveSignUp = true;
    } else if (a == "--user") {
      plan.user = value();
    } else if (a == "--password") {
      // Named apart from the unknown options so that the user learns which option to use instead.
      Refuse("a password is never taken from the command line, where ps shows it: "
             "use --password-file FILE or --password-file - (standard input)");
    } else {
      Refuse("unknown option " + a);
    }
  }
  if (dir.empty()) {
    std::optional<std::string> answer = Ask("Where does the board live (a directory)? ");
    if (!answer || answer->empty()) Refuse("new needs --dir DIR");
    dir = *answer;
  }
  // Made absolute before the checks, so the limit of 80 counts the full path that goes into the
  // board's files.
  plan.root = Absolute(dir);
  // The root is written into lines split by ";", such as "/srv/bbs/files/uploads;0;Uploads", and
  // unquoted into the "cd" of whoison.sh, where a blank would end the path.
  if (plan.root.size() > 80 || !Printable(plan.root) ||
      plan.root.find_first_of(" ;\\") != std::string::npos) {
    Refuse("the board's directory must be at most 80 characters, without blanks, \";\" or \"\\\"");
  }
  if (!haveName) {
    std::optional<std::string> answer = Ask("The board's name: ");
    if (answer) name = *answer;
  }
  // Trimmed before the tests: a name of blanks alone becomes "your board", and outer blanks don't
  // count towards the 40.
  name = std::string(platform::TrimBlanks(name));
  if (name.empty()) name = "your board";
  // The name is set between colour codes that begin with "^", as in the menu's HEAD line, so it
  // may not bring one of its own.
  if (name.size() > 40 || !Printable(name) || name.find_first_of("^;") != std::string::npos) {
    Refuse("the board's name is at most 40 characters, without \"^\" or \";\"");
  }
  plan.name = name;
  if (!haveSysop) {
    std::optional<std::string> answer = Ask("The sysop's first and last name: ");
    if (!answer) Refuse("new needs --sysop 'FIRST LAST'");
    sysop = *answer;
  }
  // A name from the option and one typed in pass the same test, and the plan gets the upper-case
  // form.
  std::optional<std::string> sysopName = SysopName(sysop);
  if (!sysopName) Refuse("the sysop's name is a first and a last name (letters, digits, - ' .)");
  plan.sysop = *sysopName;
  // The ports, asked on a terminal; Return keeps the one shown.
  for (auto [given, port, question] :
       {std::tuple<bool, int*, const char*>{havePort, &plan.port, "The telnet port"},
        {haveWebPort, &plan.webPort, "The browser page's port"}}) {
    // A port given as an option was tested when it was read, so it is neither asked for nor tested
    // again.
    if (given) continue;
    std::optional<std::string> answer =
        Ask(std::string(question) + " [" + std::to_string(*port) + "]: ");
    if (!answer || platform::TrimBlanks(*answer).empty()) continue;
    std::optional<int> p = Port(std::string(platform::TrimBlanks(*answer)));
    if (!p) Refuse("a port is a number from 1 to 65535");
    *port = *p;
  }
  if (!haveSignUp) {
    std::optional<std::string> answer = Ask("May new callers sign up (Y/N)? ");
    // Without a terminal new callers may sign up. At a terminal an empty answer isn't the same as
    // none: it stays empty and is refused below.
    signUp = answer ? *answer : "Y";
  }
  std::string yes = platform::AsciiUpper(platform::TrimBlanks(signUp));
  if (yes != "Y" && yes != "YES" && yes != "N" && yes != "NO") Refuse("--signup takes Y or N");
  // Only the four accepted words get here, so there is a first letter and it decides: "yes" became
  // "YES" and gives true.
  plan.signUp = yes[0] == 'Y';
  return plan;
}

// Gets the password from standard input, a file or the terminal, in that order of choice, and puts
// all three through the same tests. Only the first line of a file or stream counts.
std::string Password(const std::string& passwordFile) {
  std::optional<std::string> password;
  if (passwordFile == "-") {
    password = ReadLineFrom(stdin);
  } else if (!passwordFile.empty()) {
    std::FILE* in = std::fopen(passwordFile.c_str(), "r");
    if (!in) Fail("cannot read the password file " + passwordFile);
    password = ReadLineFrom(in);
    std::fclose(in);
  } else {
    password = Ask("The sysop's password (not shown): ", true);
    std::optional<std::string> again = password ? Ask("The same again: ", true) : std::nullopt;
    // A second entry cut off by the end of input is empty and differs as well, so an unconfirmed
    // password is not used.
    if (password && again != password) Fail("the two passwords differ; nothing was made");
  }
  if (!password) Refuse("new needs the sysop's password: --password-file FILE, or - for standard input");
  std::string p(platform::TrimBlanks(*password));
  // The length is taken after trimming, so 17 characters with a blank on each side still pass.
  if (p.empty() || p.size() > 17 || !Printable(p)) {
    Fail("the password is 1 to 17 characters, without control characters");
  }
  return platform::AsciiUpper(p);
}

// Settles everything that can be refused first, then makes the root, the files, the events
// bulletin and the master lists, in that order. The later steps need the files of the earlier
// ones. On a board that exists only the missing parts are made.
int New(const std::vector<std::string>& args) {
  std::string passwordFile;
  board::BoardPlan plan = PlanFromOptions(args, &passwordFile);
  struct stat st {};
  // Looked up before MakeFiles, which may create the file. If it exists, BoardFiles still builds a
  // sysop record with an empty password, but MakeFiles keeps the old file and that record is
  // dropped.
  bool hasUsers = stat((plan.root + "/USER.HST").c_str(), &st) == 0;
  // A board that has its user file already keeps it: no password is needed.
  plan.password = hasUsers ? std::string() : Password(passwordFile);
  const passwd* owner = geteuid() == 0 ? getpwnam(plan.user.c_str()) : nullptr;
  // Tested before the first mkdir, so a wrong account name leaves nothing behind.
  if (geteuid() == 0 && !owner) {
    Fail("there is no account " + plan.user + " for the board to run as (--user ACCOUNT)");
  }
  // Only a root made just now is given to the account; one that was there keeps its owner. The
  // parent directory has to exist.
  if (mkdir(plan.root.c_str(), 0755) == 0) {
    if (owner && chown(plan.root.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
      Fail("cannot give " + plan.root + " to " + plan.user);
    }
  } else if (errno != EEXIST) {
    Fail("cannot make " + plan.root + ": " + std::strerror(errno));
  }
  std::vector<board::BoardFile> files = board::BoardFiles(plan);
  bool eventsToMake = false;
  // This has to come before MakeFiles, which puts an empty ALLFILES.TXT in place; afterwards the
  // lists would never look new.
  bool listsNew = stat((plan.root + "/text/ALLFILES.TXT").c_str(), &st) != 0;
  int made = MakeFiles(plan, files, false, &eventsToMake);
  if (eventsToMake) {
    // Today's events at once, by the bulletin's own program in its directory.
    // Its console output is not ours to show: standard output goes to
    // /dev/null for the run.
    std::string events = plan.root + "/events";
    // The "made" lines still in the buffer must go out first, or they could end up in /dev/null
    // with the program's output.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::optional<int> code;
    char back[4096];
    // The old directory is noted before the change, and the program runs only if both steps
    // worked.
    bool moved = getcwd(back, sizeof back) && chdir(events.c_str()) == 0;
    if (moved && saved >= 0 && null >= 0 && dup2(null, STDOUT_FILENO) >= 0) {
      code = platform::RunProgram(plan.bindir + "/qovevnt3", {plan.root + "/text/EVENTS.TXT", "/E"});
      dup2(saved, STDOUT_FILENO);
    }
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    if (moved && chdir(back) != 0) Fail("cannot return to " + std::string(back));
    // An empty code, when the program was never started, also compares unequal to 0, so both cases
    // end here.
    if (code != 0) Fail("qovevnt3 could not write " + plan.root + "/text/EVENTS.TXT");
    // The bulletin was written after MakeFiles had handed out its files, by a program run as root,
    // so ownership is set again for it and for the stamp file.
    if (owner) {
      for (const std::string rel : {"/text/EVENTS.TXT", "/events/QOVEVNT3.EXE"}) {
        if (lchown((plan.root + rel).c_str(), owner->pw_uid, owner->pw_gid) != 0) {
          Fail("cannot give " + plan.root + rel + " to " + plan.user);
        }
      }
    }
    // MakeFiles left the generated file out of its count. Without this, a run that made only the
    // bulletin would say that nothing changed.
    ++made;
    std::printf("made  %s/text/EVENTS.TXT (by qovevnt3)\n", plan.root.c_str());
  }
  // Lists that were there before are not rebuilt, in keeping with the rule that a second run
  // changes nothing that exists.
  if (listsNew) {
    std::string error;
    if (!board::WriteMasterLists(plan.root, plan.root + "/text", &error)) Fail(error);
  }
  if (made == 0) {
    std::printf("Nothing changed: every file of the board in %s is there already.\n",
                plan.root.c_str());
  } else {
    // With an existing USER.HST the sysop's name typed for this run was not stored, so the message
    // points to the file instead.
    std::printf("\nThe board %s is in %s; its sysop is %s.\n", plan.name.c_str(),
                plan.root.c_str(), hasUsers ? "as USER.HST has it" : plan.sysop.c_str());
    std::printf("Check it:        qovboard check %s\n", plan.root.c_str());
    std::printf("Put it online:   the recipes in %s/sysop/recipes/ (README: Put the board online)\n",
                plan.root.c_str());
  }
  return 0;
}

int Check(const std::vector<std::string>& args) {
  if (args.size() > 1) Refuse("check takes one directory or QOVNODE.CNF");
  std::string target = args.empty() ? "." : args[0];
  struct stat st {};
  std::string config = target;
  // A directory stands for the QOVNODE.CNF in it: "/srv/bbs" gives "/srv/bbs/QOVNODE.CNF". Any
  // other path, even one that doesn't exist, is handed on as the configuration file, and
  // CheckBoard deals with it.
  if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    config = Absolute(target) + "/QOVNODE.CNF";
  } else {
    config = Absolute(target);
  }
  board::CheckReport report = board::CheckBoard(config);
  for (const board::Finding& f : report.findings) std::printf("%s\n", board::FindingLine(f).c_str());
  if (!report.findings.empty()) {
    std::printf("%zu of %d files and directories missing or unreadable.\n", report.findings.size(),
                report.looked);
    platform::ReportFailure(std::to_string(report.findings.size()) +
                            " files or directories of the board are missing or unreadable");
    // Findings give a failing exit status, so a script can act on the result without reading the
    // lines.
    return platform::kExitFailed;
  }
  std::printf("The board of %s is whole: %d files and directories found.\n", config.c_str(),
              report.looked);
  return 0;
}

int Lists(const std::vector<std::string>& args) {
  if (args.size() != 2) Refuse("lists takes HOSTMAIN and OUTDIR");
  std::string error;
  if (!board::WriteMasterLists(args[0], args[1], &error)) {
    std::printf("%s\n", error.c_str());
    platform::FailRun(error);
  }
  std::printf("The master lists are in %s\n", args[1].c_str());
  return 0;
}

int Skeleton(const std::vector<std::string>& args) {
  if (args.size() != 1 && args.size() != 2) Refuse("skeleton takes OUTDIR and the programs' directory");
  board::BoardPlan plan;
  plan.root = "/srv/bbs";
  plan.name = "your board";
  plan.bindir = args.size() == 2 ? args[1] : "/usr/local/bin";
  plan.user = "bbs";
  // Two plans keep apart what the files say and where they go: "skeleton out" run in /tmp writes
  // /tmp/out/QOVNODE.CNF, whose first line is "HOSTMAIN: /srv/bbs".
  board::BoardPlan at = plan;
  at.root = Absolute(args[0]);
  if (mkdir(at.root.c_str(), 0755) != 0 && errno != EEXIST) Fail("cannot make " + at.root);
  // The files name /srv/bbs; they are written below OUTDIR.
  std::vector<board::BoardFile> files = board::BoardFiles(plan);
  // With no place to report generated files, EVENTS.TXT is left out. The plan has no sysop, so
  // BoardFiles adds neither USER.HST nor the links to the programs.
  MakeFiles(at, files, true, nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the count of arguments, so that --help and --version get their turn before a
  // missing command is refused.
  platform::HandleStandardOptions(argc, argv, {"qovboard", "QOVBOARD 1.0", kHelp});
  if (argc < 2) Refuse("a command is needed: new, check, lists or skeleton");
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "new") return New(args);
  if (command == "check") return Check(args);
  if (command == "lists") return Lists(args);
  if (command == "skeleton") return Skeleton(args);
  // Refuse doesn't return, so main needs no return value after it.
  Refuse("unknown command " + command);
}

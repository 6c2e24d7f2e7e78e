// Installation and manual pages: make install's rules put the programs,
// pages, units and skeleton board under DESTDIR and the prefix, make
// uninstall takes exactly those away, and every page renders with man
// without a warning.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/board.h"

using namespace qov::test;

namespace {

const char* const kPrograms[] = {"qoventr3", "qovfind3", "qovview3", "qovmess3", "qovuser3",
                                 "qovfinf3", "qovlast3", "qovevnt3", "qovatyp3", "qovtype3",
                                 "qovi3",    "tirvamol", "dagvisor", "qovnode",  "qovboard"};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult Shell(const std::string& command) {
  RunSpec spec;
  spec.program = "/bin/sh";
  spec.args = {"-c", command};
  spec.timeoutMs = 30000;
  return RunBinary(spec);
}

// Every file under a directory, as paths relative to it ("usr/bin/x"), and
// every directory with a trailing "/".
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> out;
  RunResult r = Shell("cd " + ShellQuote(root) + " && find . -mindepth 1 \\( -type d -printf '%P/\\n' \\) -o -printf '%P\\n' | sort");
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  return out;
}

// make install's rules with DESTDIR, then make uninstall's script: the
// stripped programs, pages, units and skeleton board are there, and
// afterwards exactly what was there before is left.
TEST(Install, DestdirInstallThenUninstallLeavesNothing) {
  Board b;
  b.WriteText("stage/usr/local/bin/other", {"not ours"});
  b.MakeDir("record");
  const std::string stage = b.Path("stage");
  const std::string env = "DESTDIR=" + ShellQuote(stage) + " QOV_INSTALL_RECORD=" +
                          ShellQuote(b.Path("record")) + " ";
  RunResult r = Shell(env + "cmake --install " + ShellQuote(QOV_BUILD_DIR) + " --strip");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string prefix = Shell("sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' " +
                             ShellQuote(QOV_BUILD_DIR "/CMakeCache.txt")).out;
  prefix = prefix.substr(0, prefix.find('\n'));
  const std::string root = stage + prefix;
  for (const char* p : kPrograms) {
    struct stat st {};
    ASSERT_EQ(stat((root + "/bin/" + p).c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0755u) << p;
    // Stripped: neither the symbol table nor debug data is left (the names
    // of those sections would stand in the section name table).
    const std::string installed = ReadFile(root + "/bin/" + p);
    EXPECT_EQ(installed.find(".symtab"), std::string::npos) << p;
    EXPECT_EQ(installed.find(".debug_info"), std::string::npos) << p;
    EXPECT_EQ(ReadFile(root + "/share/man/man1/" + p + ".1"),
              ReadFile(std::string(QOV_SOURCE_DIR "/doc/") + p + ".1")) << p;
  }
  std::string unit = ReadFile(root + "/share/qov/systemd/qov-lastcall.service");
  EXPECT_NE(unit.find("ExecStart=" + prefix + "/bin/qovlast3 "), std::string::npos) << unit;
  EXPECT_NE(ReadFile(root + "/share/qov/systemd/qov-nightly.timer").find("OnCalendar="),
            std::string::npos);
  // The browser page goes in when make web built it, and only its run-time
  // files; without it the install says what it left out.
  if (access(QOV_BUILD_DIR "/web/index.html", R_OK) == 0) {
    EXPECT_EQ(ReadFile(root + "/share/qov/web/index.html"), ReadFile(QOV_BUILD_DIR "/web/index.html"));
  } else {
    EXPECT_NE(r.out.find("Skipped: the browser page"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Shell("find " + ShellQuote(stage) + " -iname '*puppeteer*' -o -name node_modules").out, "");

  // The skeleton board holds no person: no user file, empty lists of names,
  // no caller counted, and "your board" for the name.
  const std::string skeleton = root + "/share/qov/board/";
  EXPECT_NE(ReadFile(skeleton + "QOVENTR3.MNU").find("HOSTMAIN: /srv/bbs"), std::string::npos);
  EXPECT_NE(ReadFile(skeleton + "QOVENTR3.MNU").find("your board"), std::string::npos);
  EXPECT_NE(ReadFile(skeleton + "doors/QOVFIND3.CNF").find("HOSTMAIN:"), std::string::npos);
  EXPECT_FALSE(b.Exists("stage" + prefix + "/share/qov/board/USER.HST"));
  for (const char* list : {"SUBSYSOP.LST", "MSYSOPS.LST", "FSYSOPS.LST"}) {
    EXPECT_TRUE(b.Exists("stage" + prefix + "/share/qov/board/" + list)) << list;
    EXPECT_EQ(ReadFile(skeleton + list), "") << list;
  }
  EXPECT_NE(ReadFile(skeleton + "text/QOVLAST3.CNF").find("NC:0\r\n"), std::string::npos);
  RunResult names = Shell("grep -rlE 'SMITH|BELL|JONES|Harbour' " + ShellQuote(skeleton));
  EXPECT_EQ(names.out, "") << "demo names in the skeleton";

  r = Shell("QOV_INSTALL_RECORD=" + ShellQuote(b.Path("record")) + " " +
            ShellQuote(QOV_SOURCE_DIR "/tools/uninstall.sh") + " " + ShellQuote(QOV_BUILD_DIR));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Tree(stage), (std::vector<std::string>{"usr/", "usr/local/", "usr/local/bin/",
                                                   "usr/local/bin/other"}));
  EXPECT_EQ(b.List("record"), std::vector<std::string>{});
  // A second uninstall has nothing to remove and says so.
  r = Shell("QOV_INSTALL_RECORD=" + ShellQuote(b.Path("record")) + " " +
            ShellQuote(QOV_SOURCE_DIR "/tools/uninstall.sh") + " " + ShellQuote(QOV_BUILD_DIR));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("nothing was installed"), std::string::npos) << r.err;
}

TEST(Install, MakefileHandsPrefixAndDestdirToCMake) {
  RunResult r = Shell("make -n -C " + ShellQuote(QOV_SOURCE_DIR) +
                      " install BUILD=somebuild DESTDIR=/stage PREFIX=/usr");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("-DCMAKE_INSTALL_PREFIX=/usr"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DESTDIR=\"/stage\" cmake --install somebuild --strip"), std::string::npos)
      << r.out;
  // Building for install or the demo asks for no test tools.
  EXPECT_NE(r.out.find("install-deps.sh build\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("install-deps.sh build test"), std::string::npos) << r.out;
}

TEST(ManPages, EachRendersWithItsSections) {
  for (const char* p : kPrograms) {
    std::string page = std::string(QOV_SOURCE_DIR "/doc/") + p + ".1";
    RunResult r = Shell("MANWIDTH=80 MANPAGER=cat man --warnings -l " + ShellQuote(page));
    EXPECT_EQ(r.exitCode, 0) << p << ": " << r.err;
    EXPECT_EQ(r.err, "") << p;
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES"}) {
      EXPECT_NE(r.out.find(std::string("\n") + section + "\n"), std::string::npos)
          << p << " has no " << section;
    }
  }
}

// The pages of the files a sysop edits.
TEST(ManPages, FilePagesRender) {
  for (const char* p : {"qov-menu", "qov-config", "qov-hostfiles", "qov-filelist", "qov-userhst",
                        "qov-messageidx", "qov-hostlog", "qov-node"}) {
    std::string page = std::string(QOV_SOURCE_DIR "/doc/") + p + ".5";
    RunResult r = Shell("MANWIDTH=80 MANPAGER=cat man --warnings -l " + ShellQuote(page));
    EXPECT_EQ(r.exitCode, 0) << p << ": " << r.err;
    EXPECT_EQ(r.err, "") << p;
    for (const char* section : {"NAME", "DESCRIPTION", "SEE ALSO"}) {
      EXPECT_NE(r.out.find(std::string("\n") + section + "\n"), std::string::npos)
          << p << " has no " << section;
    }
  }
}

}  // namespace

// Installation and manual pages: tools/install.sh puts every program and its
// page under the prefix, the Makefile hands it DESTDIR and PREFIX, and every
// page renders with man without a warning.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "harness/board.h"

using namespace qov::test;

namespace {

const char* const kPrograms[] = {"qoventr3", "qovfind3", "qovview3", "qovmess3", "qovuser3",
                                 "qovfinf3", "qovlast3", "qovevnt3", "qovatyp3", "qovtype3",
                                 "qovi3",    "tirvamol", "dagvisor"};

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

TEST(Install, ProgramsAndPagesUnderThePrefix) {
  Board b;
  std::string prefix = b.Path("stage/opt/qov");
  RunResult r = Shell(ShellQuote(QOV_SOURCE_DIR "/tools/install.sh") + " " +
                      ShellQuote(QOV_BUILD_DIR) + " " + ShellQuote(prefix));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* p : kPrograms) {
    struct stat st {};
    ASSERT_EQ(stat((prefix + "/bin/" + p).c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0755u) << p;
    EXPECT_EQ(ReadFile(prefix + "/bin/" + p), ReadFile(std::string(QOV_BUILD_DIR "/bin/") + p));
    std::string page = ReadFile(prefix + "/share/man/man1/" + p + ".1");
    EXPECT_FALSE(page.empty()) << p;
    EXPECT_EQ(page, ReadFile(std::string(QOV_SOURCE_DIR "/doc/") + p + ".1")) << p;
  }
  EXPECT_EQ(b.List("stage/opt/qov/bin").size(), std::size(kPrograms));
}

TEST(Install, AMissingProgramStopsBeforeAnythingIsCopied) {
  Board b;
  b.MakeDir("build/bin");
  RunResult r = Shell(ShellQuote(QOV_SOURCE_DIR "/tools/install.sh") + " " +
                      ShellQuote(b.Path("build")) + " " + ShellQuote(b.Path("prefix")));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("qoventr3 is not built"), std::string::npos) << r.err;
  EXPECT_FALSE(b.Exists("prefix"));
}

TEST(Install, MakefilePutsDestdirBeforePrefix) {
  RunResult r = Shell("make -n -C " + ShellQuote(QOV_SOURCE_DIR) +
                      " install BUILD=somebuild DESTDIR=/stage PREFIX=/usr");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("tools/install.sh somebuild \"/stage/usr\""), std::string::npos) << r.out;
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

}  // namespace

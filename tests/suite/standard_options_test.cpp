// --help and --version on every program: the text alone on standard output,
// status 0, and nothing of the program's own run (no banner, no file).
#include <gtest/gtest.h>

#include <string>

#include "harness/board.h"

using namespace qov::test;

namespace {

TEST(StandardOptions, HelpAndVersionOfEveryProgram) {
  const struct {
    const char* program;
    const char* version;
  } programs[] = {
      {"qoventr3", "QOVENTR3 v3.57"}, {"qovfind3", "QOVFIND3 v3.56"},
      {"qovview3", "QOVVIEW3 v3.55"}, {"qovmess3", "QOVMESS3 V3.56"},
      {"qovuser3", "QOVUSER3 V3.56"}, {"qovfinf3", "QOVFINF3 V3.55"},
      {"qovlast3", "QOVLAST3 v3.56"}, {"qovevnt3", "QOVEVNT3 V3.55"},
      {"qovatyp3", "QOVATYP3 v3.56"}, {"qovtype3", "QOVTYPE3 V3.55"},
      {"qovi3", "QOVI3 3.02"},        {"tirvamol", "TIRVAMOL V1.00"},
      {"dagvisor", "DAGVISOR V1.00"}, {"qovnode", "QOVNODE 1.00"},
      {"qovboard", "QOVBOARD 1.0"},
  };
  for (const auto& p : programs) {
    Board b;
    RunSpec spec;
    spec.program = p.program;
    spec.args = {"--version"};
    RunResult r = b.Run(spec);
    EXPECT_EQ(r.exitCode, 0) << p.program;
    // The program's own version, then the suite's, which is one for all.
    EXPECT_EQ(r.out, std::string(p.version) + " (QOV suite " QOV_SUITE_VERSION ")\n");
    EXPECT_EQ(r.err, "");

    spec.args = {"--help"};
    r = b.Run(spec);
    EXPECT_EQ(r.exitCode, 0) << p.program;
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + p.program + " ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--version"), std::string::npos) << p.program;
    EXPECT_NE(r.out.find("xit status"), std::string::npos) << p.program;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << p.program;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(b.List(), std::vector<std::string>{}) << p.program;
  }
}

}  // namespace

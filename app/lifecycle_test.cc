#include "app/lifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/tarnwick.h"
#include "platform/files.h"
#include "tests/testutil.h"

namespace {

namespace fs = std::filesystem;

// Every module that keeps per-run state in a struct (`...State S;`), as
// "folder/module", read from the sources themselves.
std::set<std::string> modulesWithState() {
  const std::regex state(R"(^\s*\w+State\s+S\s*;)", std::regex::multiline);
  std::set<std::string> found;
  const fs::path root = TARNWICK_SOURCE_DIR;
  for (const char* folder : {"app", "mxf", "platform", "qif", "record", "report"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& p = entry.path();
      if (p.extension() != ".cc" || p.stem().string().ends_with("_test")) continue;
      std::ifstream in(p);
      std::stringstream text;
      text << in.rdbuf();
      if (std::regex_search(text.str(), state))
        found.insert(fs::relative(p, root).replace_extension().generic_string());
    }
  }
  return found;
}

TEST(Lifecycle, EveryModuleWithRunStateHasItsRowOnce) {
  std::set<std::string> rows;
  for (const LifeStage& s : lifeStages()) {
    EXPECT_TRUE(rows.insert(s.module).second) << s.module << " twice";
    EXPECT_TRUE(fs::exists(fs::path(TARNWICK_SOURCE_DIR) / (std::string(s.module) + ".cc")))
        << s.module << " is no module";
  }
  const std::set<std::string> stateful = modulesWithState();
  ASSERT_FALSE(stateful.empty());
  for (const std::string& m : stateful) EXPECT_TRUE(rows.contains(m)) << m << " has no row";
}

TEST(Lifecycle, TheEndsCloseWhatAnUnfinishedRunHoldsAndLeaveNoPartialOutput) {
  TempDir dir;
  const std::string mxf = dir.file("home.mxf");
  writeFile(mxf, mxfFileText("", "", "", ""));
  mxfFile = mxf;
  adjustFiles(0);
  runBegin();  // the report, the price history, the input and the QIF output open
  EXPECT_LT(0, pfOpenCount());
  lifeEnd();
  lifeEnd();  // twice: nothing more
  EXPECT_EQ(0, pfOpenCount());
  // The unfinished report goes in place as far as it got; no QIF file, no
  // price history and no temporary file stay.
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "report.txt"}), listDir(dir.path()));
  EXPECT_TRUE(readFile(dir.file("report.txt")).starts_with("*** Tarnwick File Conversion Report"));
}

}  // namespace

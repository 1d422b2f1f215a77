// Whole runs over the fixtures in tests/data, compared with their reviewed
// expected outputs.
#include <gtest/gtest.h>

#include "tests/testutil.h"

namespace {

const std::string kData = std::string(TARNWICK_SOURCE_DIR) + "/tests/data/";

// Runs the built program as a process of its own on a copy of the fixture, since the outputs land
// beside the input.
TEST(WholeRun, EverySectionAndMostFeatures) {
  TempDir dir;
  writeFile(dir.file("full.mxf"), readFile(kData + "full.mxf"));
  const std::string prog = TARNWICK_CONVERT;
  EXPECT_EQ(0, runCommand(prog + " -I" + dir.file("full.mxf") + " >/dev/null"));
  EXPECT_EQ(readFile(kData + "full.qif"), readFile(dir.file("full.qif")));
  EXPECT_EQ(readFile(kData + "full.report"), readFile(dir.file("report.txt")));
  EXPECT_EQ(readFile(kData + "full.prices"), readFile(dir.file("pricehst.qkn")));
  // The exact list also catches stray files left behind. The extra parentheses keep the macro from
  // splitting its argument at the commas in the braces.
  EXPECT_EQ((std::vector<std::string>{"full.mxf", "full.qif", "pricehst.qkn", "report.txt"}),
            listDir(dir.path()));
}

// Both runs share one folder and the program's globals, so anything the first leaves behind that
// changes the second's QIF file or prices shows up as a difference.
TEST(WholeRun, ASecondRunInTheSameProcessRewritesEveryFile) {
  TempDir dir;
  const std::string text = readFile(kData + "full.mxf");
  const RunResult first = convertText(dir, text);
  const RunResult second = convertText(dir, text);
  EXPECT_EQ(first.qif, second.qif);
  EXPECT_EQ(readFile(kData + "full.qif"), second.qif);
  EXPECT_EQ(first.prices, second.prices);
  EXPECT_EQ(1u, second.boxes.size());  // the price-history notice
}

}  // namespace

namespace {

TEST(WholeRun, TheExamples) {
  for (const char* name :
       {"household", "not-mxf", "out-of-order", "truncated", "day-first", "unknown-section"}) {
    SCOPED_TRACE(name);
    const std::string expected = kData + "examples/" + name;
    const std::string example = std::string(TARNWICK_SOURCE_DIR) + "/examples/" + name + ".mxf";
    // A new folder for each example, so no output of the one before can pass for its own.
    TempDir dir;
    const std::string input = dir.file(std::string(name) + ".mxf");
    writeFile(input, readFile(example));
    std::string errText;
    const int code =
        runCommand(std::string(TARNWICK_CONVERT) + " -I" + input + " >/dev/null", &errText);
    // stoi ignores a line end after the number, and throws, failing the test, when the file is
    // missing or empty.
    EXPECT_EQ(std::stoi(readFile(expected + ".exit")), code);
    EXPECT_EQ(readFile(expected + ".stderr"), errText);
    EXPECT_EQ(readFile(expected + ".report"), readFile(dir.file("report.txt")));
    // A run that stopped leaves no QIF file and no price history.
    EXPECT_EQ(fileExists(expected + ".qif"), fileExists(dir.file(std::string(name) + ".qif")));
    // Two missing files compare equal here as "", which is why existence is compared first.
    EXPECT_EQ(readFile(expected + ".qif"), readFile(dir.file(std::string(name) + ".qif")));
    EXPECT_EQ(fileExists(expected + ".prices"), fileExists(dir.file("pricehst.qkn")));
    if (fileExists(expected + ".prices")) {
      EXPECT_EQ(readFile(expected + ".prices"), readFile(dir.file("pricehst.qkn")));
    }
    EXPECT_EQ(readFile(example), readFile(input));  // the input is never touched
  }
}

}  // namespace

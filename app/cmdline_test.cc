/*
 * Checks how a command line turns into file names, a target and a fault, and that clashing output
 * names stop a conversion before it writes. The parser leaves its results in globals, so a test
 * calls scanCmdLine and then reads them; each scan clears the names first, which lets the rows of
 * a table follow one another. The output folder is not cleared by a scan, so a test that sets it
 * must empty it again. The overwrite tests run a whole conversion that ends its process and then
 * look at the folder. The last test holds the target table against the texts that repeat its
 * words.
 */
#include "app/cmdline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <sstream>

#include "app/convert_main.h"
#include "tests/testutil.h"

namespace {

// The pointers lead into the strings of `args`, so the result may be used only while that vector
// lives. The first entry stands for the program name, which scanCmdLine skips.
std::vector<const char*> argvOf(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"tarnwick"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return argv;
}

// Puts all the names into one string, so that a single comparison also catches a name that should
// have stayed empty.
std::string namesAfter(const std::vector<std::string>& args) {
  const auto argv = argvOf(args);
  scanCmdLine(static_cast<int>(argv.size()), argv.data());
  return std::string(cmdLineOK ? "ok" : "invalid") + " in=" + mxfFile + " qif=" + qifFile +
         " rep=" + reportFile + " ph=" + priceFile + " bases=" + mxfBase + "," + qifBase + "," +
         reportBase + " D=" + std::to_string(debugMask);
}

TEST(CommandLine, OptionsAndDerivedNames) {
  struct Case {
    std::vector<std::string> args;
    const char* names;
  };
  // -D keeps 16 bits: 65537 & 0xFFFF is 1, and -12 becomes 0xFFF4, which as a short is -12 again.
  // Arguments are read from left to right up to the first fault, so "-D3 home.mxf" is invalid but
  // keeps 3. Five counted arguments are refused before one is read, hence D=0 after -D1 and -D2.
  // Names are derived even after a fault, as the -ib.mxf row shows.
  const Case cases[] = {
      {{}, "ok in= qif= rep= ph= bases=,, D=0"},
      {{"-I/home/Ann/Home.MXF"},
       "ok in=/home/Ann/Home.MXF qif=/home/Ann/Home.qif rep=/home/Ann/report.txt "
       "ph=/home/Ann/pricehst.qkn bases=Home.MXF,Home.qif,report.txt D=0"},
      {{"-Ihome.mxf"},
       "ok in=home.mxf qif=home.qif rep=report.txt ph=pricehst.qkn "
       "bases=home.mxf,home.qif,report.txt D=0"},
      {{"-I/m/home.mxf", "-R/r/My Report.TXT"},
       "ok in=/m/home.mxf qif=/m/home.qif rep=/r/My Report.TXT ph=/m/pricehst.qkn "
       "bases=home.mxf,home.qif,My Report.TXT D=0"},
      {{"-O/q/Out.QIF"}, "ok in= qif=/q/Out.QIF rep= ph= bases=,, D=0"},
      {{"-I/a/x.tar.mxf", "-I/b/y"},
       "ok in=/b/y qif=/b/y.qif rep=/b/report.txt "
       "ph=/b/pricehst.qkn bases=y,y.qif,report.txt D=0"},
      {{"-Dabc"}, "ok in= qif= rep= ph= bases=,, D=0"},
      {{"-D  -12x"}, "ok in= qif= rep= ph= bases=,, D=-12"},
      {{"-D65537"}, "ok in= qif= rep= ph= bases=,, D=1"},
      {{"-I"}, "ok in= qif= rep= ph= bases=,, D=0"},
      {{"-Ia.mxf", "-ib.mxf"},
       "invalid in=a.mxf qif=a.qif rep=report.txt ph=pricehst.qkn "
       "bases=a.mxf,a.qif,report.txt D=0"},
      {{"-D3", "home.mxf"}, "invalid in= qif= rep= ph= bases=,, D=3"},
      {{"-"}, "invalid in= qif= rep= ph= bases=,, D=0"},
      {{"-Ia", "-Ob", "-Rc", "-D1", "-D2"}, "invalid in= qif= rep= ph= bases=,, D=0"},
      {{"-I/m/home.mxf", "-P/p/Prices.QKN"},
       "ok in=/m/home.mxf qif=/m/home.qif rep=/m/report.txt ph=/p/Prices.QKN "
       "bases=home.mxf,home.qif,report.txt D=0"},
      // -P, as --for, does not count among the four file options.
      {{"-Ia", "-Ob", "-Rc", "-D1", "-Pd", "--for=gnucash"},
       "ok in=a qif=b rep=c ph=d bases=a,b,c D=1"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(c.names, namesAfter(c.args));
  }
}

TEST(CommandLine, AnOutputFolderTakesTheDerivedNames) {
  // Given without a final slash, which adjustFiles adds; "/other/" below already has one and is
  // taken as it is.
  outputDir = "/out";
  EXPECT_EQ(
      "ok in=/cd/home.mxf qif=/out/home.qif rep=/r/rep.txt ph=/out/pricehst.qkn "
      "bases=home.mxf,home.qif,rep.txt D=0",
      namesAfter({"-I/cd/home.mxf", "-R/r/rep.txt"}));
  outputDir = "/other/";
  adjustFiles(0);  // a folder chosen later derives every name again
  EXPECT_EQ("/other/report.txt", reportFile);
  // scanCmdLine leaves the output folder alone, so the tests that run later would otherwise derive
  // their names in /other/.
  outputDir.clear();
}

TEST(CommandLine, APathLongerThanTheHostAllowsIsRefusedNotCut) {
  // The slash and PATH_MAX - 2 letters make PATH_MAX - 1 characters, exactly the longest path that
  // is accepted. Only the verdict is compared, since the names are that long too.
  EXPECT_EQ("ok", namesAfter({"-I/" + std::string(PATH_MAX - 2, 'a')}).substr(0, 2));
  // One character more is refused before the name is stored, so the input stays empty and nothing
  // is derived from it.
  EXPECT_EQ("invalid in= qif= rep= ph= bases=,, D=0",
            namesAfter({"-I/" + std::string(PATH_MAX - 1, 'a')}));
}

TEST(CommandLine, ChoosingAFileDerivesEveryNameAgain) {
  namesAfter({"-I/m/home.mxf", "-O/q/out.qif", "-R/r/rep.txt"});
  mxfFile = "/n/Other.mxf";
  // With 0 even the names that came from -O and -R are replaced.
  adjustFiles(0);
  EXPECT_EQ("/n/Other.qif", qifFile);
  EXPECT_EQ("/n/report.txt", reportFile);
  EXPECT_EQ("/n/pricehst.qkn", priceFile);
}

TEST(OverwriteGuard, OutputsThatNameTheInputOrEachOtherStopBeforeAnyWrite) {
  struct Case {
    std::vector<std::string> args;
  };
  TempDir dir;
  const std::string input = "[OPTIONS]\nVERSION = 1.10\n";
  writeFile(dir.file("report.txt"), input);
  writeFile(dir.file("home.mxf"), input);
  // The alias has another name but is the same file, so a comparison of the path texts alone would
  // miss that clash.
  if (symlink(dir.file("home.mxf").c_str(), dir.file("alias.mxf").c_str()) != 0) FAIL();
  // The first row clashes with the derived report name and the last with the derived price
  // history. In the fourth, the report is another spelling of the derived QIF name, a file that
  // does not exist yet.
  const Case cases[] = {
      {{"-I" + dir.file("report.txt")}},
      {{"-I" + dir.file("home.mxf"), "-O" + dir.file("home.mxf")}},
      {{"-I" + dir.file("home.mxf"), "-R" + dir.file("alias.mxf")}},
      {{"-I" + dir.file("home.mxf"), "-R" + dir.path() + "/./home.qif"}},
      {{"-I" + dir.file("home.mxf"), "-O" + dir.file("pricehst.qkn")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // The stop ends the process, so the conversion runs in a child and the test goes on. The
    // pattern is anchored at both ends: nothing else may appear on standard error.
    EXPECT_EXIT(
        convertWithConsole(c.args), ::testing::ExitedWithCode(1),
        "^Tarnwick: Output file names must differ from the MXF file and from each other.\n$");
    // Both possible inputs must keep their text, and the folder must hold no new file, not even a
    // partial output.
    EXPECT_EQ(input, readFile(dir.file("home.mxf")));
    EXPECT_EQ(input, readFile(dir.file("report.txt")));
    EXPECT_EQ((std::vector<std::string>{"alias.mxf", "home.mxf", "report.txt"}),
              listDir(dir.path()));
  }
}

TEST(OverwriteGuard, NamesNotGivenAreNoClash) {
  TempDir dir;
  // Without an input no name is derived, so the report and the price history stay empty. Empty
  // names are left out of the comparison, or they would count as the same file; the run gets as
  // far as opening the report and stops there.
  EXPECT_EXIT(convertWithConsole({"-O" + dir.file("out.qif")}), ::testing::ExitedWithCode(1),
              "^tarnwick-convert: cannot open '': Is a directory\n"
              "Error: Unable to open report file.\n$");
}

TEST(CommandLine, TheTarget) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    QifTarget target;
  };
  // The last --for wins, and a refused one leaves the target set before it. A bare "--for" lacks
  // the equals sign, so it is read as an unknown option rather than an empty target.
  const Case cases[] = {
      {{"-Ia.mxf"}, true, kForQuicken},
      {{"--for=gnucash", "-Ia.mxf"}, true, kForGnuCash},
      {{"-Ia.mxf", "--for=skrooge", "--for=homebank"}, true, kForHomeBank},
      {{"--for=kmymoney"}, true, kForKMyMoney},
      {{"--for=quicken"}, true, kForQuicken},
      // --for names no file: four file options beside it are still valid.
      {{"-Ia", "-Ob", "-Rc", "-D1", "--for=gnucash"}, true, kForGnuCash},
      {{"--for=GnuCash"}, false, kForQuicken},
      // The whole word, not a part of it.
      {{"--for=gnu"}, false, kForQuicken},
      {{"--for=gnucashx"}, false, kForQuicken},
      {{"--for="}, false, kForQuicken},
      {{"--for"}, false, kForQuicken},
      {{"--for=gnucash", "--for=money"}, false, kForGnuCash},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const auto argv = argvOf(c.args);
    scanCmdLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(c.ok, cmdLineOK);
    EXPECT_EQ(c.target, forTarget);
  }
  // A scan of the program name alone brings back the default target and a valid verdict, which the
  // last row changed.
  scanCmdLine(1, argvOf({}).data());
}

// The target words are typed in the usage text, the completion files and the
// manual pages: each names every word of the target table, in its order.
TEST(CommandLine, EveryTextNamesTheTargetsOfTheTable) {
  std::vector<std::string> words, names;
  for (int i = 0; i < kTargetCount; ++i) {
    words.emplace_back(tgtWord(static_cast<QifTarget>(i)));
    names.emplace_back(tgtName(static_cast<QifTarget>(i)));
  }
  // The words of `text` from `from` to `to` that are one of `known`, in order.
  auto listed = [](const std::string& text, const std::string& from, const std::string& to,
                   const std::vector<std::string>& known) {
    const auto start = text.find(from);
    const auto end = text.find(to, start);
    EXPECT_NE(std::string::npos, start) << from;
    EXPECT_NE(std::string::npos, end) << to;
    std::vector<std::string> found;
    // EXPECT_NE only records a failure and goes on, so this return keeps the missing positions out
    // of the arithmetic below.
    if (start == std::string::npos || end == std::string::npos) return found;
    // Only letters make a word, so commas, brackets and line breaks separate them. Other prose in
    // the span is dropped by the lookup in `known`, but a target word used twice there is listed
    // twice and fails the comparison.
    const std::regex word(R"([A-Za-z]+)");
    const std::string span = text.substr(start + from.size(), end - start - from.size());
    for (std::sregex_iterator it(span.begin(), span.end(), word), last; it != last; ++it)
      if (std::ranges::find(known, it->str()) != known.end()) found.push_back(it->str());
    return found;
  };
  // Splits at any white space, so a list on one line and a list over several lines give the same
  // words.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  auto between = [](const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    if (start == std::string::npos) return std::string("(missing)");
    // The search starts behind `from`, because `from` may itself contain the end mark: "local
    // targets='" ends with the very quote that closes the list.
    const auto end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end - start - from.size());
  };
  const std::string src = TARNWICK_SOURCE_DIR;
  // The completions offer exactly the table's words.
  EXPECT_EQ(words, lines(between(readFile(src + "/data/completion/tarnwick-convert.bash"),
                                 "local targets='", "'")));
  EXPECT_EQ(words, lines(between(readFile(src + "/data/completion/_tarnwick-convert"), ":program:(",
                                 ")")));
  EXPECT_EQ(words, listed(tarnwickUsage(), "--for=PROGRAM", "(text in", words));
  EXPECT_EQ(words, listed(readFile(src + "/data/tarnwick-convert.1.in"),
                          "The program that will import the QIF file:", "Every target but", words));
  // This page is checked for the display names, not for the words typed after --for=.
  EXPECT_EQ(names, listed(readFile(src + "/data/tarnwick.1.in"), "the QIF file (", ";", names));
  const std::vector<std::string> unknown = {"--for=money"};
  const auto argv = argvOf(unknown);
  scanCmdLine(static_cast<int>(argv.size()), argv.data());
  // The fault lists the known words in brackets after "in --for"; the refused word stands before
  // that span.
  EXPECT_EQ(words, listed(cmdLineFault, "in --for", ")", words));
}

}  // namespace

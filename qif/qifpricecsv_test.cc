#include "qif/qifpricecsv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/tarnwick.h"
#include "platform/files.h"
#include "tests/testutil.h"

namespace {

TEST(GnuCashPriceFile, FieldsAndDatesAsTheImporterReadsThem) {
  struct Case {
    std::string in, out;
  };
  const Case fields[] = {
      {"ABC", "ABC"},
      {" Beta Fund ", " Beta Fund "},         // blanks stay: the QIF file keeps them too
      {"Alpha, Inc.", "\"Alpha, Inc.\""},     // a comma would split the field
      {"The \"A\" Fund", "\"The \"\"A\"\" Fund\""},
      {"A\\n", "A\\\\n"},                     // a backslash escapes the next character
      {std::string("A\nB\tC", 5), "A B\tC"},  // a line break would end the line
  };
  for (const Case& c : fields) EXPECT_EQ(c.out, pcsvField(c.in)) << c.in;

  struct DateCase {
    const char* in;
    int century;
    const char* out;
  };
  const DateCase dates[] = {
      {"01/31/95", 0, "1995-01-31"},
      {"12/29/00", 0, "2000-12-29"},
      {"02/28/95", 19, "1995-02-28"},
      {"02/28/49", 20, "2049-02-28"},
      {"1/5/95", 0, "1/5/95"},  // no date of the QIF form: the importer shows the line's fault
  };
  for (const DateCase& d : dates) EXPECT_EQ(d.out, pcsvDate(d.in, d.century)) << d.in;
}

// Securities with and without a symbol, a price record without a date, and
// the year without its century.
const std::string kSecurities =
    "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" SYMBOL = \"ABC\" "
    "PRICES = (PHDATE = 01/31/95 PHPRICE = 10.50;PHPRICE = 11 PHDATE = 02/28/1995;PHPRICE = 3;);\n"
    "BUTTYPE = SECURITY BUTNAME = \"  Beta Fund \" PRICES = (PHDATE = 12/29/00 PHPRICE = 7.25;);\n";

TEST(GnuCashPriceFile, BesideTheQifFileForGnuCashOnly) {
  const std::string csv =
      "Date,From Symbol,From Namespace,Amount\n"
      "1995-01-31,ABC,NONCURRENCY,10.50\n"
      "1995-02-28,ABC,NONCURRENCY,11\n"
      "2000-12-29,Beta Fund,NONCURRENCY,7.25\n";
  for (const char* arg : {"--for=gnucash", "", "--for=kmymoney", "--for=skrooge",
                          "--for=homebank"}) {
    SCOPED_TRACE(arg);
    TempDir dir;
    const RunResult r = convertText(dir, mxfFileText("", "", kSecurities, ""), arg);
    const bool gnucash = std::string(arg) == "--for=gnucash";
    std::vector<std::string> files = {"home.mxf", "home.qif", "pricehst.qkn", "report.txt"};
    if (gnucash) files.insert(files.begin(), "home-prices.csv");
    EXPECT_EQ(files, listDir(dir.path()));
    if (!gnucash) continue;
    EXPECT_EQ(csv, readFile(dir.file("home-prices.csv")));
    // The security list names them alike: the symbol, else the trimmed name.
    EXPECT_NE(std::string::npos, r.qif.find("!Type:Security\nNAlpha Fund\nSABC\n^\nNBeta Fund\n^\n"));
    EXPECT_NE(std::string::npos,
              r.report.find("COMMENT: Prices for GnuCash written to '" +
                            dir.file("home-prices.csv") +
                            "': 3 prices.\nImport them after the QIF file with File > Import > "
                            "Import Prices from a CSV File...\n"));
  }
}

TEST(GnuCashPriceFile, NoPricesLeaveNoFileAndRemoveAnEarlierOne) {
  TempDir dir;
  writeFile(dir.file("home-prices.csv"), "an earlier run's prices\n");
  const RunResult r = convertText(
      dir, mxfFileText("", "", "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\";\n", ""),
      "--for=gnucash");
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "home.qif", "report.txt"}), listDir(dir.path()));
  EXPECT_EQ(std::string::npos, r.report.find("Prices for GnuCash"));
}

TEST(GnuCashPriceFile, ItsName) {
  struct Case {
    QifTarget target;
    const char* qif;
    const char* prices;
    const char* csv;
  };
  const Case cases[] = {
      {kForGnuCash, "/m/home.qif", "/m/pricehst.qkn", "/m/home-prices.csv"},
      {kForGnuCash, "out/Home.Money.qif", "pricehst.qkn", "out/Home.Money-prices.csv"},
      {kForGnuCash, "/q/noext", "/p/pricehst.qkn", "/q/noext-prices.csv"},
      // A QIF file on a device: beside the price history, named after the input.
      {kForGnuCash, "/dev/stdout", "/p/pricehst.qkn", "/p/home-prices.csv"},
      {kForGnuCash, "/dev/stdout", "/dev/null", ""},
      {kForQuicken, "/m/home.qif", "/m/pricehst.qkn", ""},
      {kForKMyMoney, "/m/home.qif", "/m/pricehst.qkn", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qif);
    cmdLineClear();
    mxfFile = "/in/home.mxf";
    forTarget = c.target;
    qifFile = c.qif;
    priceFile = c.prices;
    EXPECT_EQ(c.csv, priceCsvName());
  }
  cmdLineClear();
}

TEST(GnuCashPriceFileDeathTest, ANameThatClashesStopsBeforeAnyWrite) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), onePriceExport());
  for (const std::string& clash : {"-R" + dir.file("home-prices.csv"),
                                   "-P" + dir.file("home-prices.csv")}) {
    SCOPED_TRACE(clash);
    EXPECT_EXIT(
        convertWithConsole({"--for=gnucash", "-I" + dir.file("home.mxf"), clash}),
        ::testing::ExitedWithCode(1),
        "^Tarnwick: Output file names must differ from the MXF file and from each other.\n$");
    EXPECT_EQ((std::vector<std::string>{"home.mxf"}), listDir(dir.path()));
  }
}

// Placed after the price history and before the QIF file: a failed rename
// leaves it and every later output as they were, and no temporary file.
TEST(GnuCashPriceFileDeathTest, PlacedBetweenThePriceHistoryAndTheQifFile) {
  struct Case {
    const char* failing;
    bool pricesNew, csvNew;
  };
  const Case cases[] = {
      {"home-prices.csv", true, false},
      {"home.qif", true, true},
  };
  static std::string failing;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    TempDir dir, tmp;
    writeFile(dir.file("home.mxf"), onePriceExport());
    const std::vector<std::string> names = {"home-prices.csv", "home.qif", "pricehst.qkn",
                                            "report.txt"};
    for (const std::string& n : names) writeFile(dir.file(n), "earlier\n");
    failing = dir.file(c.failing);
    EXPECT_EXIT(
        {
          setenv("TMPDIR", tmp.path().c_str(), 1);
          pfSetFault([](PfOp op, const std::string& path) {
            return op == PfOp::kRename && path == failing;
          });
          convertWithConsole({"--for=gnucash", "-I" + dir.file("home.mxf")});
        },
        ::testing::ExitedWithCode(1),
        // after the box that announces the price history
        "\ntarnwick-convert: cannot write to '" + failing +
            "': Input/output error\nTarnwick: Can't write to file. Possibly out of disk "
            "space.\n$");
    EXPECT_EQ(c.pricesNew, readFile(dir.file("pricehst.qkn")) != "earlier\n");
    EXPECT_EQ(c.csvNew, readFile(dir.file("home-prices.csv")) != "earlier\n");
    EXPECT_EQ("earlier\n", readFile(dir.file("home.qif")));
    EXPECT_EQ("earlier\n", readFile(dir.file("report.txt")));
    std::vector<std::string> all = names;
    all.insert(all.begin() + 1, "home.mxf");
    EXPECT_EQ(all, listDir(dir.path()));
    EXPECT_TRUE(listDir(tmp.path()).empty());
  }
}

}  // namespace

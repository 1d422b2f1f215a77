#include "qif/qifpricecsv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
      {" Beta Fund ", " Beta Fund "},      // blanks stay: the QIF file keeps them too
      {"Alpha, Inc.", "\"Alpha, Inc.\""},  // a comma would split the field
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
  const DateCase dates[] =
      {
          {"01/31/95", 0, "1995-01-31"},  {"12/29/00", 0, "2000-12-29"},
          {"02/28/95", 19, "1995-02-28"}, {"02/28/49", 20, "2049-02-28"},
          {"1/5/95", 0, "1/5/95"},  // no date of the QIF form: the importer shows the line's fault
      };
  for (const DateCase& d : dates) EXPECT_EQ(d.out, pcsvDate(d.in, d.century)) << d.in;
}

// Securities with and without a symbol, a price record without a date, and
// the year without its century; Gamma has prices but only a dividend, Delta
// no transaction at all, Epsilon shares moved in.
const std::string kSecurities =
    "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" SYMBOL = \"ABC\" "
    "PRICES = (PHDATE = 01/31/95 PHPRICE = 10.50;PHPRICE = 11 PHDATE = 02/28/1995;PHPRICE = 3;);\n"
    "BUTTYPE = SECURITY BUTNAME = \"  Beta Fund \" PRICES = (PHDATE = 12/29/00 PHPRICE = 7.25;);\n"
    "BUTTYPE = SECURITY BUTNAME = \"Gamma\" SYMBOL = \"GMM\" PRICES = (PHDATE = 01/31/95 "
    "PHPRICE = 2;);\n"
    "BUTTYPE = SECURITY BUTNAME = \"Delta\" PRICES = (PHDATE = 01/31/95 PHPRICE = 4;);\n"
    "BUTTYPE = SECURITY BUTNAME = \"Epsilon\" PRICES = (PHDATE = 01/31/95 PHPRICE = 5;);\n";
const char* kBroker = "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n";

std::string trade(const char* security, const char* oper) {
  return std::string("DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"") +
         security + "\"> OPER = " + oper + " SHARES = 1 TOTAL = 10;\n";
}

// A trade, a sale, a dividend, shares moved in.
const std::string kTrades = trade("Alpha Fund", "BUYSHARES") + trade("Beta Fund", "SELLSHARES") +
                            trade("Gamma", "DIVIDEND") + trade("Epsilon", "ADDSHARES");

TEST(GnuCashPriceFile, BesideTheQifFileForGnuCashOnlyWithTheTradedSecurities) {
  const std::string csv =
      "Date,From Symbol,From Namespace,Amount\n"
      "1995-01-31,ABC,NONCURRENCY,10.50\n"
      "1995-02-28,ABC,NONCURRENCY,11\n"
      "2000-12-29,Beta Fund,NONCURRENCY,7.25\n"
      "1995-01-31,Epsilon,NONCURRENCY,5\n";
  for (const char* arg :
       {"--for=gnucash", "", "--for=kmymoney", "--for=skrooge", "--for=homebank"}) {
    SCOPED_TRACE(arg);
    TempDir dir;
    const RunResult r = convertText(dir, mxfFileText("", kBroker, kSecurities, kTrades), arg);
    const bool gnucash = std::string(arg) == "--for=gnucash";
    std::vector<std::string> files = {"home.mxf", "home.qif", "pricehst.qkn", "report.txt"};
    if (gnucash) files.insert(files.begin(), "home-prices.csv");
    EXPECT_EQ(files, listDir(dir.path()));
    if (!gnucash) continue;
    EXPECT_EQ(csv, readFile(dir.file("home-prices.csv")));
    // The security list names them alike: the symbol, else the trimmed name.
    EXPECT_NE(std::string::npos,
              r.qif.find("!Type:Security\nNAlpha Fund\nSABC\n^\nNBeta Fund\n^\n"));
    const std::string entries = reportEntries(r.report);
    EXPECT_NE(std::string::npos,
              entries.find("C:Prices of 'Gamma' left out of the price file for GnuCash. "
                           "C:Prices of 'Delta' left out of the price file for GnuCash. "
                           "C:Prices for GnuCash written to '" +
                           dir.file("home-prices.csv") + "': 4 prices."))
        << entries;
    EXPECT_NE(std::string::npos,
              r.report.find("\nImport them after the QIF file with File > Import > "
                            "Import Prices from a CSV file...\n"));
  }
}

TEST(GnuCashPriceFile, NoPricesOfATradedSecurityLeaveNoFileAndRemoveAnEarlierOne) {
  struct Case {
    std::string securities;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\";\n", {"home.mxf", "home.qif", "report.txt"}},
      // The price history keeps the prices of a security that nothing trades.
      {"BUTTYPE = SECURITY BUTNAME = \"Delta\" PRICES = (PHDATE = 01/31/95 PHPRICE = 4;);\n",
       {"home.mxf", "home.qif", "pricehst.qkn", "report.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.securities);
    TempDir dir;
    writeFile(dir.file("home-prices.csv"), "an earlier run's prices\n");
    const RunResult r =
        convertText(dir, mxfFileText("", kBroker, c.securities, kTrades), "--for=gnucash");
    EXPECT_EQ(c.files, listDir(dir.path()));
    EXPECT_EQ(std::string::npos, r.report.find("Prices for GnuCash"));
  }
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
  for (const std::string& clash :
       {"-R" + dir.file("home-prices.csv"), "-P" + dir.file("home-prices.csv")}) {
    SCOPED_TRACE(clash);
    EXPECT_EXIT(
        convertWithConsole({"--for=gnucash", "-I" + dir.file("home.mxf"), clash}),
        ::testing::ExitedWithCode(1),
        "^Tarnwick: Output file names must differ from the MXF file and from each other.\n$");
    EXPECT_EQ((std::vector<std::string>{"home.mxf"}), listDir(dir.path()));
  }
}

// Placed after the price history and before the QIF file: a failed rename
// leaves it and every later output as they were. A failed open, write or
// flush stops the run with the earlier outputs kept (the report, as at every
// stop, goes in place as far as it got). No temporary file stays.
TEST(GnuCashPriceFileDeathTest, PlacedBetweenThePriceHistoryAndTheQifFile) {
  const char* kWriteBox = "Tarnwick: Can't write to file. Possibly out of disk space.\n$";
  const char* kOpenBox =
      "Tarnwick: Can't open file. Too many files open\\? Close an application and try again.\n$";
  struct Case {
    PfOp op;
    const char* file;
    const char* verb;
    const char* box;
    bool pricesNew, csvNew, reportNew;
  };
  const Case cases[] = {
      {PfOp::kRename, "home-prices.csv", "write to", kWriteBox, true, false, false},
      {PfOp::kRename, "home.qif", "write to", kWriteBox, true, true, false},
      {PfOp::kOpen, "home-prices.csv", "open", kOpenBox, false, false, true},
      {PfOp::kWrite, "home-prices.csv", "write to", kWriteBox, false, false, true},
      {PfOp::kSync, "home-prices.csv", "write to", kWriteBox, false, false, true},
  };
  static std::string failing;
  static PfOp failOp;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.verb + " " + std::to_string(static_cast<int>(c.op)));
    TempDir dir, tmp;
    writeFile(dir.file("home.mxf"), mxfFileText("", kBroker, kSecurities, kTrades));
    const std::vector<std::string> names = {"home-prices.csv", "home.qif", "pricehst.qkn",
                                            "report.txt"};
    for (const std::string& n : names) writeFile(dir.file(n), "earlier\n");
    failing = dir.file(c.file);
    failOp = c.op;
    EXPECT_EXIT(
        {
          setenv("TMPDIR", tmp.path().c_str(), 1);
          pfSetFault(
              [](PfOp op, const std::string& path) { return op == failOp && path == failing; });
          convertWithConsole({"--for=gnucash", "-I" + dir.file("home.mxf")});
        },
        ::testing::ExitedWithCode(1),
        "tarnwick-convert: cannot " + std::string(c.verb) + " '" + failing +
            "': Input/output error\n" + c.box);
    EXPECT_EQ(c.pricesNew, readFile(dir.file("pricehst.qkn")) != "earlier\n");
    EXPECT_EQ(c.csvNew, readFile(dir.file("home-prices.csv")) != "earlier\n");
    EXPECT_EQ("earlier\n", readFile(dir.file("home.qif")));
    EXPECT_EQ(c.reportNew, readFile(dir.file("report.txt")) != "earlier\n");
    std::vector<std::string> all = names;
    all.insert(all.begin() + 1, "home.mxf");
    EXPECT_EQ(all, listDir(dir.path()));
    EXPECT_TRUE(listDir(tmp.path()).empty());
  }
}

// A folder that took the price file's name while the run went on is found
// before the first output is placed: none is.
TEST(GnuCashPriceFileDeathTest, AFolderInItsPlaceStopsThePlacingBeforeItBegins) {
  TempDir dir, tmp;
  writeFile(dir.file("home.mxf"), mxfFileText("", kBroker, kSecurities, kTrades));
  for (const char* n : {"home.qif", "pricehst.qkn", "report.txt"})
    writeFile(dir.file(n), "earlier\n");
  static std::string report, csv;
  report = dir.file("report.txt");
  csv = dir.file("home-prices.csv");
  EXPECT_EXIT(
      {
        setenv("TMPDIR", tmp.path().c_str(), 1);
        pfSetFault([](PfOp op, const std::string& path) {
          if (op == PfOp::kSync && path == report) mkdir(csv.c_str(), 0700);
          return false;
        });
        convertWithConsole({"--for=gnucash", "-I" + dir.file("home.mxf")});
      },
      ::testing::ExitedWithCode(1),
      "tarnwick-convert: cannot write to '" + csv +
          "': Is a directory\nTarnwick: Can't write to file. Possibly out of disk space.\n$");
  for (const char* n : {"home.qif", "pricehst.qkn", "report.txt"})
    EXPECT_EQ("earlier\n", readFile(dir.file(n))) << n;
  EXPECT_TRUE(listDir(csv).empty());
  EXPECT_TRUE(listDir(tmp.path()).empty());
}

}  // namespace

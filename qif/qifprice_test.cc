#include "qif/qifprice.h"

#include <gtest/gtest.h>

#include "tests/testutil.h"

namespace {

const char* kButtons = "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n";
const char* kBuy =
    "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Alpha Fund\"> "
    "OPER = BUYSHARES SHARES = 1 TOTAL = 10;\n";
const std::string kTwo =
    "PRICES = (PHDATE = 01/31/95 PHPRICE = 10.50;PHPRICE = 11 PHDATE = 02/28/1995;)";

// The QIF file from its price list on; empty when it has none.
std::string priceList(const std::string& qif) {
  const auto at = qif.find("!Type:Prices\n");
  return at == std::string::npos ? "" : qif.substr(at);
}

TEST(PriceList, WrittenAfterTheRegistersForTheProgramsThatReadOne) {
  const std::string list =
      "!Type:Prices\n\"Alpha Fund\",10.50,\"01/31/1995\"\n^\n\"Alpha Fund\",11,\"02/28/1995\"\n^\n";
  struct Case {
    const char* arg;
    std::string securities;
    std::string list;
  };
  const Case cases[] = {
      {"--for=skrooge",
       "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" SYMBOL = \"ABC\" " + kTwo + ";\n", list},
      // Named by the security's name even where the name follows the prices.
      {"--for=kmymoney",
       "BUTTYPE = SECURITY SYMBOL = \"ABC\" " + kTwo + " BUTNAME = \"Alpha Fund\";\n", list},
      {"--for=kmymoney", "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\";\n", ""},
      {"--for=gnucash", "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" " + kTwo + ";\n", ""},
      {"--for=homebank", "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" " + kTwo + ";\n", ""},
      {"", "BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" " + kTwo + ";\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arg) + " " + c.securities);
    TempDir dir;
    const RunResult r = convertText(dir, mxfFileText("", kButtons, c.securities, kBuy), c.arg);
    EXPECT_EQ(c.list, priceList(r.qif));
    // The price history beside the QIF file keeps its own form.
    EXPECT_EQ(c.securities.find("PRICES") != std::string::npos, r.pricesExist);
  }
}

}  // namespace

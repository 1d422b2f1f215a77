#include "qif/qifinvform.h"

#include <gtest/gtest.h>

#include "tests/testutil.h"

namespace {

const char* kCategories =
    "CATNAME = \"Gifts\" CATTYPE = INCOME;\n"
    "CATNAME = \"Fees\" CATTYPE = EXPENSE;\n";
const char* kButtons =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n";
const char* kSecurities = "BUTTYPE = SECURITY BUTNAME = \"Acme\" SYMBOL = \"ACM\";\n";

// The body of one register of the QIF file, or "(none)".
std::string registerOf(const std::string& qif, const std::string& name) {
  const std::string head = "!Account\nN" + name + "\nT";
  const auto at = qif.find(head);
  if (at == std::string::npos) return "(none)";
  const auto body = qif.find('\n', qif.find("!Type:", at)) + 1;
  const auto end = qif.find("!Account\n", body);
  return qif.substr(body, end == std::string::npos ? std::string::npos : end - body);
}

// One investment record of Broker, as MXF text after its account and date.
std::string broker(const std::string& rest) {
  return "DATE = 02/01/2001 PAYEE = <ACCOUNTBUTTON \"Broker\"> " + rest + "\n";
}
const char* kAcme = "PAYOR = <SECURITY \"Acme\"> ";
const char* kFromChecking = "DISTS = (AMOUNT = 50.00 FROMCAT = <ASSET \"Checking\">;);";

struct Case {
  std::string mxf;     // one record of Broker
  const char* broker;  // what its register holds
  const char* cash;    // KMyMoney: what the cash account's register holds after its opening
};

RunResult convertOne(const TempDir& dir, const Case& c, const char* target) {
  return convertText(dir, mxfFileText(kCategories, kButtons, kSecurities, c.mxf, "mm/dd/yyyy"),
                     target);
}

TEST(InvestmentForms, Skrooge) {
  const Case cases[] = {
      // The cash of a trade follows the signs: T before Q, the price after them.
      {broker(std::string(kAcme) + "OPER = BUYSHARES PRICE = 9.00 SHARES = 5 TOTAL = 46.00 "
                                   "COMMISSION = 1.00;"),
       "D02/01/2001\nNBuy\nYAcme\nT46.00\nQ5\nI9.00\nO1.00\n^\n", nullptr},
      {broker(std::string(kAcme) + "OPER = SELLSHARES PRICE = 9.00 SHARES = 5 TOTAL = 44.00 "
                                   "COMMISSION = 1.00;"),
       "D02/01/2001\nNBuy\nYAcme\nT-44.00\nQ-5\nI9.00\nO1.00\n^\n", nullptr},
      // No T on a share move: Skrooge would book it as cash.
      {broker(std::string(kAcme) + "OPER = REMOVESHARES PRICE = 9.00 SHARES = 2 TOTAL = 18.00;"),
       "D02/01/2001\nNShrsOut\nYAcme\nQ2\nI9.00\n^\n", nullptr},
      // A dividend names no security (after a word with "div" Skrooge drops every later one).
      {broker(std::string(kAcme) + "OPER = DIVIDEND TOTAL = 3.00 "
                                   "DISTS = (AMOUNT = 3.00 FROMCAT = <INCOME \"Gifts\">;);"),
       "D02/01/2001\nNMiscInc\nT3.00\nMAcme\nLGifts\n^\n", nullptr},
      {broker("OPER = MISCEXP TOTAL = 2.50 MEMO = \"fee\" "
              "DISTS = (AMOUNT = 2.50 FROMCAT = <EXPENSE \"Fees\">;);"),
       "D02/01/2001\nNMiscInc\nT-2.50\nMfee\nLFees\n^\n", nullptr},
      {broker("OPER = CASHOUT TOTAL = 50.00 " + std::string(kFromChecking)),
       "D02/01/2001\nNXIn\nT-50.00\nL[Checking]\n$-50.00\n^\n", nullptr},
      // Paid from an account: the trade, then the cash that comes in for it.
      {broker(std::string(kAcme) + "OPER = BUYSHARES PRICE = 10.00 SHARES = 5 TOTAL = 50.00 " +
              kFromChecking),
       "D02/01/2001\nNBuy\nYAcme\nT50.00\nQ5\nI10.00\n^\n"
       "D02/01/2001\nNXIn\nT50.00\nMAcme\nL[Checking]\n$50.00\n^\n",
       nullptr},
      {broker(std::string(kAcme) + "OPER = DIVIDEND TOTAL = 50.00 " + kFromChecking),
       "D02/01/2001\nNMiscInc\nT50.00\nMAcme\n^\n"
       "D02/01/2001\nNXIn\nT-50.00\nMAcme\nL[Checking]\n$-50.00\n^\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mxf);
    TempDir dir;
    const RunResult r = convertOne(dir, c, "--for=skrooge");
    EXPECT_EQ(c.broker, registerOf(r.qif, "Broker"));
  }
}

TEST(InvestmentForms, KMyMoney) {
  const Case cases[] = {
      // What KMyMoney keeps stays in the investment register; its cash is the cash account's.
      {broker(std::string(kAcme) + "OPER = DIVIDEND TOTAL = 3.00 "
                                   "DISTS = (AMOUNT = 3.00 FROMCAT = <INCOME \"Gifts\">;);"),
       "D02/01/2001\nNDiv\nYAcme\nT3.00\nLGifts\n$3.00\n^\n", ""},
      {broker("OPER = CASHOUT TOTAL = 50.00 " + std::string(kFromChecking)),
       "D02/01/2001\nNXOut\nT50.00\nL[Checking]\n$50.00\n^\n", ""},
      // Income without a security, MiscInc (whose sign it turns) and MiscExp (which it books
      // twice) are bank records of the cash account; a missing category is KMyMoney's own.
      {broker("OPER = TAXINTEREST TOTAL = 4.00;"), "", "D02/01/2001\nT4.00\nLInterest\n^\n"},
      {broker(std::string(kAcme) + "OPER = MISCINCOME TOTAL = 4.00 MEMO = \"gift\" "
                                   "DISTS = (AMOUNT = 4.00 FROMCAT = <INCOME \"Gifts\">;);"),
       "", "D02/01/2001\nT4.00\nMgift\nLGifts\n^\n"},
      {broker("OPER = MISCEXP TOTAL = 2.50 ISCLEARED = 1 "
              "DISTS = (AMOUNT = 2.50 FROMCAT = <EXPENSE \"Fees\">;);"),
       "", "D02/01/2001\nT-2.50\nCX\nLFees\n^\n"},
      // Income paid to another account arrives and moves on in one split record.
      {broker("OPER = DIVIDEND TOTAL = 50.00 " + std::string(kFromChecking)), "",
       "D02/01/2001\nT0.00\nLDividend\nSDividend\n$50.00\nS[Checking]\n$-50.00\n^\n"},
  };
  const std::string opening = "D02/01/2001\nT0.00\nPOpening Balance\nL[Broker (Brokerage)]\n^\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mxf);
    TempDir dir;
    const RunResult r = convertOne(dir, c, "--for=kmymoney");
    EXPECT_EQ(c.broker, registerOf(r.qif, "Broker"));
    EXPECT_EQ(opening + c.cash, registerOf(r.qif, "Broker (Brokerage)"));
    // The cash account is listed, so KMyMoney never asks for one.
    EXPECT_NE(std::string::npos, r.qif.find("NBroker\nTInvst\n^\nNBroker (Brokerage)\nTBank\n^\n"));
  }
}

// The balance of an account in the report's table.
std::string tableBalance(const std::string& report, const std::string& account) {
  const auto at = report.find("\n" + account + " ", report.find("Balances that an importer"));
  if (at == std::string::npos) return "(none)";
  const auto end = report.find('\n', at + 1);
  const auto space = report.rfind(' ', end);
  return report.substr(space + 1, end - space - 1);
}

TEST(InvestmentForms, GnuCash) {
  struct GnuCase {
    std::string mxf;       // one record of Broker
    const char* broker;    // what its register holds
    const char* checking;  // the table's balance of Checking (the cash moved through it)
    const char* cash;      // and of Broker
  };
  const GnuCase cases[] = {
      // Other income and expenses moved through an account name it after the category.
      {broker("OPER = MISCINCOME TOTAL = 50.00 " + std::string(kFromChecking)),
       "D02/01/2001\nNMiscIncX\nT50.00\nLMiscellaneous income|[Checking]\n$50.00\n^\n",
       "50.00", "0.00"},
      {broker(std::string(kAcme) + "OPER = MISCEXP TOTAL = 50.00 MEMO = \"fee\" " +
              kFromChecking),
       "D02/01/2001\nNMiscExpX\nYAcme\nT50.00\nMfee\nLMiscellaneous expense|[Checking]\n"
       "$50.00\n^\n",
       "-50.00", "0.00"},
      // With a category, and every other X action, the record is as the default writes it.
      {broker("OPER = MISCINCOME TOTAL = 4.00 "
              "DISTS = (AMOUNT = 4.00 FROMCAT = <INCOME \"Gifts\">;);"),
       "D02/01/2001\nNMiscInc\nT4.00\nLGifts\n$4.00\n^\n", "0.00", "4.00"},
      {broker(std::string(kAcme) + "OPER = DIVIDEND TOTAL = 50.00 " + kFromChecking),
       "D02/01/2001\nNDivX\nYAcme\nT50.00\nL[Checking]\n$50.00\n^\n", "50.00", "0.00"},
  };
  for (const GnuCase& c : cases) {
    SCOPED_TRACE(c.mxf);
    TempDir dir;
    const RunResult r = convertText(
        dir, mxfFileText(kCategories, kButtons, kSecurities, c.mxf, "mm/dd/yyyy"), "--for=gnucash");
    EXPECT_EQ(c.broker, registerOf(r.qif, "Broker"));
    EXPECT_EQ(c.checking, tableBalance(r.report, "Checking"));
    EXPECT_EQ(c.cash, tableBalance(r.report, "Broker"));
  }
}

TEST(InvestmentForms, KMyMoneyTransfersToAnInvestmentGoToItsCash) {
  // KMyMoney drops a bank record, or the split, that names the investment account itself.
  const std::string mxf =
      "DATE = 02/01/2001 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 50.00 "
      "DISTS = (AMOUNT = 50.00 TOCAT = <ASSET \"Broker\">;);\n"
      "DATE = 02/02/2001 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 30.00 "
      "DISTS = (AMOUNT = 10.00 TOCAT = <ASSET \"Broker\">; "
      "AMOUNT = 20.00 TOCAT = <EXPENSE \"Fees\">;);\n";
  struct Target {
    const char* arg;
    const char* name;  // the account each transfer names
  };
  for (const Target& t : {Target{"--for=kmymoney", "[Broker (Brokerage)]"},
                          Target{"--for=skrooge", "[Broker]"}}) {
    SCOPED_TRACE(t.arg);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, kButtons, kSecurities, mxf, "mm/dd/yyyy"), t.arg);
    const std::string checking = r.qif.substr(r.qif.find("!Type:Bank"));
    EXPECT_NE(std::string::npos, checking.find("T-50.00\nL" + std::string(t.name) + "\n"));
    EXPECT_NE(std::string::npos, checking.find("S" + std::string(t.name) + "\n$-10.00\n"));
  }
  TempDir dir;
  const RunResult r = convertText(
      dir, mxfFileText(kCategories, kButtons, kSecurities, mxf, "mm/dd/yyyy"), "--for=kmymoney");
  // The table books the money where KMyMoney shows it.
  EXPECT_NE(std::string::npos,
            r.report.find("Broker           Invst             0             0.00\n"
                          "Broker (Brokerage)\n"
                          "                 Bank              0            60.00\n"));
}

TEST(InvestmentForms, KMyMoneyBankRecordsBookWhatTheTableDoes) {
  struct Case {
    std::string mxf;       // the rest of one Checking record
    const char* kmymoney;  // the record in Checking's register
    const char* other;     // the same, for Skrooge
  };
  const std::string shop = "PAYEE = <PAYEEBUTTON \"Shop\"> ";
  const Case cases[] = {
      // No total: KMyMoney would book 0.00 in the account and the splits in their categories.
      {"DISTS = (AMOUNT = 1.25 TOCAT = <EXPENSE \"Fees\">; AMOUNT = 2.5 TOCAT = <EXPENSE "
       "\"Medical\">;);",
       "D02/01/2001\nT-3.75\nLFees\nSFees\n$-1.25\nSMedical\n$-2.5\n^\n",
       "D02/01/2001\nLFees\nSFees\n$-1.25\nSMedical\n$-2.5\n^\n"},
      // A payee and no category: KMyMoney would copy the payee's last one, a transfer or not.
      {shop + "TOTAL = 4.00 DISTS = (AMOUNT = 4.00;);", "D02/01/2001\nT-4.00\nPShop\nLUnassigned\n^\n",
       "D02/01/2001\nT-4.00\nPShop\n^\n"},
      // Without a payee there is nothing to copy; one split's category is enough.
      {"TOTAL = 4.00 DISTS = (AMOUNT = 4.00;);", "D02/01/2001\nT-4.00\n^\n", "D02/01/2001\nT-4.00\n^\n"},
      {shop + "TOTAL = 3.00 DISTS = (AMOUNT = 1.00; AMOUNT = 2.00 TOCAT = <EXPENSE \"Fees\">;);",
       "D02/01/2001\nT-3.00\nPShop\nS\n$-1.00\nSFees\n$-2.00\n^\n",
       "D02/01/2001\nT-3.00\nPShop\nS\n$-1.00\nSFees\n$-2.00\n^\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mxf);
    for (const char* target : {"--for=kmymoney", "--for=skrooge"}) {
      TempDir dir;
      const RunResult r = convertText(
          dir,
          mxfFileText(kCategories, kButtons, kSecurities,
                      "DATE = 02/01/2001 PAYOR = <ACCOUNTBUTTON \"Checking\"> " + c.mxf + "\n",
                      "mm/dd/yyyy"),
          target);
      std::string bank = r.qif.substr(r.qif.find("!Type:Bank\n") + 11);
      // KMyMoney's register opens with the record that dates the account.
      if (bank.find("POpening Balance\n") < bank.find("^\n")) bank.erase(0, bank.find("^\n") + 2);
      EXPECT_EQ(target[6] == 'k' ? c.kmymoney : c.other, bank.substr(0, bank.find('!')));
    }
  }
}

TEST(InvestmentForms, Negate) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"1.50", "-1.50"}, {"-1.50", "1.50"}, {"+1.50", "-1.50"},
      {"0.00", "0.00"},  {"-0.00", "0.00"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, ivfNegate(c.in));
  }
}

}  // namespace

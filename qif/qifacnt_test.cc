/*
 * Feeds small MXF texts to the converter and checks the account list, the registers, the payee
 * address lines and the report entries that come out. Most tests build a Buttons section with
 * button(), wrap it with the transactions through mxfFileText, convert it in a TempDir of their
 * own, then compare the slice cut by acntList or search the whole QIF text. Table tests with a
 * RunCase leave the conversion and the comparing to checkRun. Two tests call the address functions
 * directly; the one that fills the book calls adrsInit before and after, because the book is state
 * shared by the whole process.
 */
#include "qif/qifacnt.h"

#include <gtest/gtest.h>

#include "tests/runcase.h"
#include "tests/testutil.h"

namespace {

// Cuts from the opening option line through the first closing line, both included, so a comparison
// covers every byte of the list. A text without the opening line makes substr throw, since the
// start is then npos.
std::string acntList(const std::string& qif) {
  const auto start = qif.find("!Option:AutoSwitch\n");
  const std::string end = "!Clear:AutoSwitch\n";
  return qif.substr(start, qif.find(end) + end.size() - start);
}

// The name is pasted between the quotes as it stands, while `more` is raw field text whose values
// the caller quotes or leaves bare. That lets a case give FUNCTION both ways, which matters: the
// quoted form is not recognised as a type. With no FUNCTION the account is listed as TNOTFOUND.
std::string button(const std::string& name, const std::string& more = "") {
  return "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"" + name + "\" " + more + ";\n";
}

TEST(Accounts, AWorkedList) {
  TempDir dir;
  const RunResult r = convertText(
      dir,
      mxfFileText("",
                  button("Checking", "FUNCTION = REGULARCHECKINGBTN ACCTNUMBER = \"123-456\"") +
                      button("Visa", "FUNCTION = CREDITCARDBTN LIMIT = 5000"),
                  "", ""));
  // The whole slice is compared, so the order of the fields (N, T, D, L) and the absence of D or L
  // lines for fields not given are checked too.
  EXPECT_EQ(
      "!Option:AutoSwitch\n!Account\nNChecking\nTBank\nD123-456\n^\n"
      "NVisa\nTCCard\nL5000\n^\n!Clear:AutoSwitch\n",
      acntList(r.qif));
}

TEST(Accounts, NamesTypesAndComments) {
  // `list` holds only the account records, without the option lines and the !Account header around
  // them. `entries` holds only what the report says about accounts.
  struct Case {
    std::string buttons;
    std::string list;
    std::string entries;
  };
  const std::string changed = "C:Account name changed to ";
  // With no target given a name has 15 characters: 'Investment Account 1' becomes 'Investment
  // Acco'. The second account would be cut to the same text, so it gets a counter on a
  // 12-character stem: 'Investment A' + '1'. The characters : ] / [ | ^ each turn into a hyphen,
  // with no report entry. A button is an account by its first BUTTYPE wherever that stands in the
  // record: 'Late' is listed, while 'Gone', whose first type is VBUTTON, is not.
  const Case cases[] = {
      {button("My Checking Account"), "NMy Checking Acc\nTNOTFOUND\n^\n",
       "C:Account name shortened to 'My Checking Acc'."},
      {button("Savings:Joint", "FUNCTION = SAVINGSBTN"), "NSavings-Joint\nTBank\n^\n", ""},
      {button("a]b/c[d|e^f"), "Na-b-c-d-e-f\nTNOTFOUND\n^\n", ""},
      {button("Checking") + button("Checking") + button("Checking"),
       "NChecking\nTNOTFOUND\n^\nNChecking1\nTNOTFOUND\n^\nNChecking2\nTNOTFOUND\n^\n",
       changed + "'Checking1'. " + changed + "'Checking2'."},
      {button("Investment Account 1") + button("Investment Account 2"),
       "NInvestment Acco\nTNOTFOUND\n^\nNInvestment A1\nTNOTFOUND\n^\n",
       "C:Account name shortened to 'Investment Acco'. " + changed + "'Investment A1'."},
      {button("C", "FUNCTION = CASHPAYMENTBTN") + button("A", "FUNCTION = ASSETACCTBTN") +
           button("L", "FUNCTION = CREDITLINEBTN") + button("M", "FUNCTION = MORTGAGEBTN") +
           button("N", "FUNCTION = LIABILITYACCTBTN") + button("I", "FUNCTION = INVESTACCTBTN") +
           button("P", "FUNCTION = PAYROLLCHECKINGBTN") + button("K", "FUNCTION = CHECKINGBTN") +
           button("S", "FUNCTION = \"SAVINGSBTN\""),
       "NC\nTCash\n^\nNA\nTOth A\n^\nNL\nTOth L\n^\nNM\nTOth L\n^\nNN\nTOth L\n^\n"
       "NI\nTInvst\n^\nNP\nTBank\n^\nNK\nTBank\n^\nNS\nTNOTFOUND\n^\n",
       ""},
      {"BUTTYPE = INCOMEBUTTON BUTNAME = \"Salary\";\nBUTNAME = \"NoType\";\n"
       "BUTNAME = \"Late\" FUNCTION = SAVINGSBTN BUTTYPE = ACCOUNTBUTTON;\n"
       "BUTNAME = \"Gone\" BUTTYPE = VBUTTON BUTTYPE = ACCOUNTBUTTON;\n",
       "NLate\nTBank\n^\n", ""},
      {button(std::string(200, 'x'), "ACCTNUMBER = \"" + std::string(200, '1') + "\" LIMIT = \"" +
                                         std::string(40, '9') + "\""),
       "Nxxxxxxxxxxxxxxx\nTNOTFOUND\n"
       "D1111111111111111111111111111111111111111111111111111111111111111"
       "111111111111111111111111111111111111111111111111111111111111111\n"
       "L9999999999999999999999999999999\n^\n",
       "C:Account name shortened to 'xxxxxxxxxxxxxxx'."},
      // Lookups keep 127 characters of a name: a longer one that agrees that far
      // with an earlier one is told, a name only equal to an earlier one is not.
      {button(std::string(127, 'y')) + button(std::string(127, 'y') + "B") +
           button(std::string(127, 'y') + "C"),
       "Nyyyyyyyyyyyyyyy\nTNOTFOUND\n^\nNyyyyyyyyyyyy1\nTNOTFOUND\n^\n"
       "Nyyyyyyyyyyyy2\nTNOTFOUND\n^\n",
       "C:Account name shortened to 'yyyyyyyyyyyyyyy'. " + changed + "'yyyyyyyyyyyy1'. " +
           "A:Account name repeats an earlier account's first 127 characters. Its transactions "
           "go to that account. '" +
           std::string(127, 'y') + "'. " + changed +
           "'yyyyyyyyyyyy2'. A:Account name repeats an earlier account's first 127 characters. "
           "Its transactions go to that account. '" +
           std::string(127, 'y') + "'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    TempDir dir;
    const RunResult r = convertText(dir, mxfFileText("", c.buttons, "", ""));
    EXPECT_EQ("!Option:AutoSwitch\n!Account\n" + c.list + "!Clear:AutoSwitch\n", acntList(r.qif));
    // Each of these runs also reports a category change after the account entries. The joining
    // blank is added only when there are account entries, as a leading blank would fail the exact
    // comparison.
    EXPECT_EQ((c.entries.empty() ? "" : c.entries + " ") + "C:Category name changed.",
              reportEntries(r.report));
  }
}

// Every program but Quicken gets the user's names: whole up to 127
// characters, no blanks around them, and a counter only for names its
// program takes for one (HomeBank's in any ASCII letter case).
TEST(Accounts, NamesAsTheUserKnewThemForOtherPrograms) {
  // `arg` is the target option handed to convertText; the other fields are as in the table for
  // Quicken, except that `entries` is complete by itself.
  struct Case {
    const char* arg;
    std::string buttons;
    std::string list;
    std::string entries;
  };
  // Exactly as long as a name may be, so adding 'xyz' to it changes nothing in the list, and a
  // counter has to replace its last character: 126 z and '1'.
  const std::string long127(127, 'z');
  // Blanks are trimmed before names are compared, which is why 'Savings ' clashes with 'Savings'
  // for Skrooge. GnuCash keeps 'Savings' and 'SAVINGS' apart, while HomeBank counts them as one
  // name: the second and third become 'SAVINGS1' and 'savings2', each in its own spelling. A limit
  // that is no number is dropped for GnuCash only; KMyMoney still gets 'Lnone'.
  const Case cases[] = {
      {"--for=gnucash",
       button("Investment Account 1") + button("Investment Account 2") +
           button(" First National ") + button(long127 + "xyz"),
       "NInvestment Account 1\nTNOTFOUND\n^\nNInvestment Account 2\nTNOTFOUND\n^\n"
       "NFirst National\nTNOTFOUND\n^\nN" +
           long127 + "\nTNOTFOUND\n^\n",
       ""},
      {"--for=skrooge", button("Savings") + button("Savings ") + button(" Savings"),
       "NSavings\nTNOTFOUND\n^\nNSavings1\nTNOTFOUND\n^\nNSavings2\nTNOTFOUND\n^\n",
       "C:Account name changed to 'Savings1'. C:Account name changed to 'Savings2'."},
      {"--for=gnucash", button("Savings") + button("SAVINGS") + button("Sav:ings"),
       "NSavings\nTNOTFOUND\n^\nNSAVINGS\nTNOTFOUND\n^\nNSav-ings\nTNOTFOUND\n^\n", ""},
      {"--for=homebank", button("Savings") + button("SAVINGS") + button("savings"),
       "NSavings\nTNOTFOUND\n^\nNSAVINGS1\nTNOTFOUND\n^\nNsavings2\nTNOTFOUND\n^\n",
       "C:Account name changed to 'SAVINGS1'. C:Account name changed to 'savings2'."},
      {"--for=kmymoney", button(long127) + button(long127),
       "N" + long127 + "\nTNOTFOUND\n^\nN" + long127.substr(0, 126) + "1\nTNOTFOUND\n^\n",
       "C:Account name changed to '" + long127.substr(0, 126) + "1'."},
      // GnuCash refuses a whole file for a limit that is no number.
      {"--for=gnucash",
       button("Visa", "LIMIT = \"none\"") + button("Card", "LIMIT = 5000.50") +
           button("Amex", "LIMIT = \"5,000\""),
       "NVisa\nTNOTFOUND\n^\nNCard\nTNOTFOUND\nL5000.50\n^\nNAmex\nTNOTFOUND\n^\n",
       "C:Account limit left out: GnuCash reads only a plain number. 'Visa' 'none'. "
       "C:Account limit left out: GnuCash reads only a plain number. 'Amex' '5,000'."},
      {"--for=kmymoney", button("Visa", "LIMIT = \"none\""), "NVisa\nTNOTFOUND\nLnone\n^\n", ""},
  };
  for (const Case& c : cases) {
    // The inner parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    SCOPED_TRACE(c.arg + (" " + c.buttons));
    TempDir dir;
    const RunResult r = convertText(dir, mxfFileText("", c.buttons, "", ""), c.arg);
    EXPECT_EQ("!Option:AutoSwitch\n!Account\n" + c.list + "!Clear:AutoSwitch\n", acntList(r.qif));
    // Nothing is appended to the expected entries here, so an empty `entries` demands that no
    // entry is left at all.
    EXPECT_EQ(c.entries, entriesAfterTargetComment(r.report));
  }
}

// The trimmed name is the account's in every reference: its register, a
// transfer to it, the balance table.
TEST(Accounts, ATrimmedNameIsTheOneEveryReferenceUses) {
  TempDir dir;
  // The name keeps its outer blanks in all three places of the input: the button, the transfer
  // category after 'Banks\', and the payee of the second transaction. Each of them must lead to
  // the same trimmed account.
  const RunResult r = convertText(
      dir,
      mxfFileText("",
                  button(" First National ", "FUNCTION = SAVINGSBTN") +
                      button("Cash", "FUNCTION = CASHPAYMENTBTN"),
                  "",
                  "DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Cash\"> TOTAL = 5 DISTS = (AMOUNT = 5 "
                  "TOCAT = <ASSET \"Banks\\ First National \">;);\n"
                  "DATE = 01/03/95 PAYEE = <ACCOUNTBUTTON \" First National \"> TOTAL = 1;\n"),
      "--for=skrooge");
  EXPECT_NE(std::string::npos, r.qif.find("T-5\nL[First National]\n^\n"));
  EXPECT_NE(std::string::npos, r.qif.find("!Account\nNFirst National\nTBank\n^\n!Type:Bank\n"));
  // Catches any place in the QIF text that still writes the name with its trailing blank, beyond
  // the two checked above.
  EXPECT_EQ(std::string::npos, r.qif.find("First National "));
  EXPECT_NE(std::string::npos, r.report.find("\nFirst National "));  // the balance table's row
}

TEST(Accounts, ManyClashesStayWithinFifteenCharacters) {
  std::string buttons;
  // The first account keeps the plain cut name, so 1002 accounts use the counters 1 to 1001 and
  // pass from three digits to four.
  for (int i = 0; i < 1002; ++i) buttons += button("Investment Account");
  TempDir dir;
  const RunResult r = convertText(dir, mxfFileText("", buttons, "", ""));
  // 12 characters and three digits fill the 15 exactly. From 1000 on the stem gives up one more
  // character: 'Investment ' with its blank is 11, and four digits make 15 again.
  EXPECT_NE(std::string::npos, r.qif.find("\nNInvestment A999\n"));
  EXPECT_NE(std::string::npos, r.qif.find("\nNInvestment 1000\n"));
  EXPECT_NE(std::string::npos, r.qif.find("\nNInvestment 1001\n"));
}

TEST(Accounts, LookupsGoByTheMxfNameExactly) {
  TempDir dir;
  // Both names are cut to the same 15 characters, so a lookup by the shortened name would find the
  // savings account. The types differ to show which account was found.
  const RunResult r = convertText(
      dir, mxfFileText("",
                       button("Investment Account 1", "FUNCTION = SAVINGSBTN") +
                           button("Investment Account 2", "FUNCTION = CASHPAYMENTBTN"),
                       "",
                       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Investment Account 2\">;\n"
                       "DATE = 01/03/95 PAYEE = <ACCOUNTBUTTON \"investment account 2\">;\n"));
  EXPECT_NE(std::string::npos,
            r.qif.find("!Account\nNInvestment A1\nTCash\n^\n!Type:Cash\nD01/02/95\n^\n"));
  // The name in small letters matches no account: its transaction is left out of the QIF text and
  // reported as C28.
  EXPECT_EQ(std::string::npos, r.qif.find("D01/03/95"));
  EXPECT_NE(std::string::npos, reportEntries(r.report).find("C28"));
}

TEST(Accounts, TheFirstOfANameTakesItsTransactionsAsTheListGrows) {
  // Three accounts named alike among many: the list keeps every account in its
  // order, and a transaction goes to the first of the name.
  std::string buttons, names;
  // One type for each account named 'Same', so that the type in the register header tells which of
  // them took the transaction. The array must have as many entries as the loop makes such
  // accounts.
  const char* const kinds[] = {"CREDITCARDBTN", "SAVINGSBTN", "CASHPAYMENTBTN"};
  int alike = 0;
  for (int i = 0; i < 60; ++i) {
    // True for i = 5, 28 and 51, which spreads the three among the others. Raising the loop's end
    // past 74 would make a fourth and read beyond `kinds`.
    if (i % 23 == 5) {
      buttons += button("Same", std::string("FUNCTION = ") + kinds[alike]);
      names += alike == 0 ? "Same " : "Same" + std::to_string(alike) + " ";
      ++alike;
    } else {
      buttons += button("F" + std::to_string(i));
      names += "F" + std::to_string(i) + " ";
    }
  }
  TempDir dir;
  const RunResult r = convertText(
      dir, mxfFileText("", buttons, "", "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Same\">;\n"));
  std::string listed;
  const std::string list = acntList(r.qif);
  // Each match is the line break before an N line. For '\nNSame\n' found at 0 the next break is at
  // 6, so 6 - 0 - 2 = 4 characters are taken from position 2: 'Same'.
  for (std::size_t at = list.find("\nN"); at != std::string::npos; at = list.find("\nN", at + 1))
    listed += list.substr(at + 2, list.find('\n', at + 1) - at - 2) + " ";
  EXPECT_EQ(names, listed);
  EXPECT_NE(std::string::npos,
            r.qif.find("!Account\nNSame\nTCCard\n^\n!Type:CCard\nD01/02/95\n^\n"));
}

// A register made by an account's transactions is the one found later by the
// account's name alone (KMyMoney's form opens every bank-like register at the
// end): one header a register, for every target.
TEST(Accounts, EachAccountHasOneRegisterHoweverItIsAskedFor) {
  const std::string transactions =
      kRunPay + "TOTAL = 5;\n" + "DATE = 01/03/95 PAYEE = <ACCOUNTBUTTON \"Savings\"> TOTAL = 7;\n";
  // An account of no transactions has a register where its target opens it.
  const struct {
    const char* target;
    // How many register headers the account 'Empty' must have for this target; the two accounts
    // with transactions must have one for every target.
    int empty;
  } cases[] = {{"", 0}, {"--for=kmymoney", 1}, {"--for=gnucash", 1}, {"--for=homebank", 0}};
  for (const auto& [target, empty] : cases) {
    SCOPED_TRACE(target);
    TempDir dir;
    const RunResult r = convertText(
        dir, mxfFileText(kRunFood, kRunChecking + kRunSavings + button("Empty"), "", transactions),
        target);
    for (const std::string name : {"Checking", "Savings", "Empty"}) {
      const std::string header = "!Account\nN" + name + "\n";
      int count = 0;
      // The search starts behind the account list because the list itself opens with '!Account'
      // and its first account. Counted from the top, 'Checking' would seem to have two registers.
      for (std::size_t at = r.qif.find(header, r.qif.find("!Clear:AutoSwitch"));
           at != std::string::npos; at = r.qif.find(header, at + 1))
        ++count;
      EXPECT_EQ(name == "Empty" ? empty : 1, count) << name;
    }
  }
}

// A record may name an account as payee and as payor: the last one named is
// its account, and a payor makes it outgoing whichever came first.
TEST(Accounts, ARecordNamingTwoAccountsGoesToTheLastOne) {
  const std::string buttons = kRunChecking + kRunSavings;
  const std::string savingsHead = "!Account\nNSavings\nTBank\n^\n!Type:Bank\n";
  // The amount is -5 in both orders, so only the chosen account changes with the order. In the
  // last case the expected registers are empty: when the last name is unknown, the known account
  // named before it does not take the transaction.
  const RunCase cases[] = {
      {"payee then payor", kRunFood, buttons, "",
       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> "
       "PAYOR = <ACCOUNTBUTTON \"Savings\"> TOTAL = 5;\n",
       kPartRegisters, savingsHead + "D01/02/95\nT-5\n^\n", ""},
      {"payor then payee", kRunFood, buttons, "",
       "DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Savings\"> "
       "PAYEE = <ACCOUNTBUTTON \"Checking\"> TOTAL = 5;\n",
       kPartRegisters, kRunCheckingHead + "D01/02/95\nT-5\n^\n", ""},
      {"an unknown last one", kRunFood, buttons, "",
       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> "
       "PAYOR = <ACCOUNTBUTTON \"Nowhere\"> TOTAL = 5;\n",
       kPartRegisters, "", "C28"},
  };
  for (const RunCase& c : cases) checkRun(c);
}

TEST(PayeeAddresses, ALinesCutToThirtyCharacters) {
  struct Case {
    const char* address;
    const char* lines;
  };
  // A line break ends a line and does not open another, so '44 Elm Road\n' gives one A line and a
  // lone '\n' gives one blank A line. Blank lines in the middle are kept. Only an empty address
  // gives no lines.
  const Case cases[] = {
      {"Suite 1200, Harborview Financial Centre\n44 Elm Road",
       "ASuite 1200, Harborview Financi\nA44 Elm Road\n"},
      {"44 Elm Road\n", "A44 Elm Road\n"},
      {"\n", "A\n"},
      {"a\n\nb", "Aa\nA\nAb\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(c.lines, adrsMake(c.address));
  }
}

TEST(PayeeAddresses, TheFirstPayeeOfANameGivesTheAddress) {
  TempDir dir;
  // The backtick before the line break in the first address does not reach the output, and the
  // address becomes two A lines. The payee without a name is there to show that it does not
  // disturb the others.
  const RunResult r = convertText(
      dir,
      mxfFileText("",
                  button("Checking", "FUNCTION = SAVINGSBTN") +
                      "BUTTYPE = PAYEEBUTTON BUTNAME = \"Ann\" ADDRESS = \"1 Main St`\nTown\";\n"
                      "BUTTYPE = PAYEEBUTTON BUTNAME = \"Ann\" ADDRESS = \"2 Other St\";\n"
                      "BUTTYPE = PAYEEBUTTON ADDRESS = \"nameless\";\n",
                  "",
                  "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> "
                  "PAYOR = <PAYEEBUTTON \"Ann\">;\n"
                  "DATE = 01/03/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> "
                  "PAYOR = <PAYEEBUTTON \"ann\">;\n"));
  // The expected text runs on through the second record, so it also proves that 'ann' gets no A
  // line: payees are looked up with their letter case.
  EXPECT_NE(std::string::npos,
            r.qif.find("D01/02/95\nPAnn\nA1 Main St\nATown\n^\nD01/03/95\nPann\n^\n"));
}

// A book of many payees keeps each first address of a name as the book grows
// and its texts fill piece after piece.
TEST(PayeeAddresses, ManyPayeesKeepTheirFirstAddresses) {
  // Starts from an empty book whatever ran before in the same process.
  adrsInit();
  constexpr int kPayees = 20000;
  const auto lines = [](int i) { return "A" + std::to_string(i) + " Main Street\n"; };
  for (int i = 0; i < kPayees; ++i) {
    adrsAdd("Payee " + std::to_string(i), std::to_string(i) + " Main Street");
    // i / 2 is never above i, so this name is already in the book: at i = 14 'Payee 7' comes a
    // second time. If a later address won, the check below would read 'Alater'.
    if (i % 7 == 0) adrsAdd("Payee " + std::to_string(i / 2), "later");  // not the first
  }
  adrsAdd("Long", std::string(5000, 'x'));  // one line, cut to its 30 characters
  // Checked only after all the adding is done, so entries made early have been through all the
  // growth of the book.
  for (int i = 0; i < kPayees; ++i)
    ASSERT_EQ(lines(i), adrsGet("Payee " + std::to_string(i))) << i;
  EXPECT_EQ("", adrsGet("Payee " + std::to_string(kPayees)));
  EXPECT_EQ("A" + std::string(30, 'x') + "\n", adrsGet("Long"));
  // Emptying a filled book must make its old names unknown, and it leaves nothing behind for a
  // later test.
  adrsInit();
  EXPECT_EQ("", adrsGet("Payee 1"));
}

}  // namespace

namespace {

TEST(Accounts, ALongAccountOrPayeeNameFindsItsReferences) {
  // Longer than the 127 characters that lookups keep, and written in full both in the button and
  // in the references, so the two sides must be cut alike to meet.
  const std::string name(130, 'L');
  const std::string cut = name.substr(0, 15);
  const std::string payee(140, 'P');
  const std::string buttons = kRunChecking + "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"" + name +
                              "\" FUNCTION = SAVINGSBTN;\n"
                              "BUTTYPE = PAYEEBUTTON BUTNAME = \"" +
                              payee + "\" ADDRESS = \"1 Main St\";\n";
  // Expected in all three cases, even the one about a payee, because the long-named account stands
  // in the Buttons section they share.
  const std::string shortened = "C:Account name shortened to '" + cut + "'.";
  // The account is written with its 15-character name in its header and in the transfer, although
  // the references give the long one. The payee's P line keeps all 140 characters, and its address
  // is still found.
  const RunCase cases[] = {
      {"the account's own transactions", kRunFood, buttons, "",
       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"" + name + "\"> TOTAL = 1;\n", kPartRegisters,
       "!Account\nN" + cut + "\nTBank\n^\n!Type:Bank\nD01/02/95\nT1\n^\n", shortened},
      {"a transfer to it", kRunFood, buttons, "",
       kRunPay + "DISTS = (AMOUNT = 1 FROMCAT = <ASSET \"Banks\\" + name + "\">;);\n",
       kPartRegisters, kRunCheckingHead + "D01/02/95\nL[" + cut + "]\n^\n", shortened},
      {"a payee's address", kRunFood, buttons, "",
       kRunPay + "PAYEE = <PAYEEBUTTON \"" + payee + "\">;\n", kPartRegisters,
       kRunCheckingHead + "D01/02/95\nP" + payee + "\nA1 Main St\n^\n", shortened},
  };
  for (const RunCase& c : cases) checkRun(c);
}

TEST(PayeeAddresses, APayeeAddressKeepsTheWholeLinesThatFit) {
  std::string address, lines;
  for (int i = 0; i < 10; ++i) {
    // 34 characters, of which the first 30 are kept: the 29 letters and the '|', which stays as it
    // is in an address.
    const std::string line = std::string(29, static_cast<char>('a' + i)) + "|tail";
    address += line + "`\n";
    // An eighth line would bring the text to 256 characters, over the 249, so it and the lines
    // after it are dropped whole instead of being cut.
    if (i < 7) lines += "A" + line.substr(0, 30) + "\n";  // 7 lines of 32: 224 of 249
  }
  const std::string buttons =
      kRunChecking + "BUTTYPE = PAYEEBUTTON BUTNAME = \"Ann\" ADDRESS = \"" + address + "\";\n";
  const RunCase cases[] = {
      {"ten full lines", kRunFood, buttons, "", kRunPay + "PAYEE = <PAYEEBUTTON \"Ann\">;\n",
       kPartRegisters, kRunCheckingHead + "D01/02/95\nPAnn\n" + lines + "^\n",
       "C:Payee address shortened to fit the QIF file. 'Ann'."},
  };
  for (const RunCase& c : cases) checkRun(c);
  // Set to true beforehand so that the check below proves adrsMake clears the flag when every line
  // fits, and does not merely leave it alone.
  bool shortened = true;
  EXPECT_EQ("Aone\nA\n", adrsMake("one\n\n", &shortened));
  EXPECT_FALSE(shortened);
}
}  // namespace

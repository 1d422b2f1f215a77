/*
 * Checks that control characters in a text come out as blanks, so that no text can end its QIF
 * line early. The first two tests call qifLine directly and compare the whole output string, so a
 * byte that is lost, added or moved fails too. The last test hands checkRun whole MXF inputs with
 * the QIF text expected of them, since names, memos and notes reach the output by different
 * routes.
 */
#include "qif/qifline.h"

#include <gtest/gtest.h>

#include "tests/runcase.h"

namespace {

TEST(QifLine, EveryLineBreakInTheTextBecomesABlank) {
  // The line already in `out` must keep its own line feed: only the text being appended is
  // blanked.
  std::string out = "^\n";
  qifLine(out, "M", "a\nb\rc\r\n");
  qifLine(out, "^");
  // Bytes are replaced one for one, so the closing CR LF leaves two blanks and the text keeps its
  // length.
  EXPECT_EQ("^\nMa b c  \n^\n", out);
}

// Every control but a tab becomes a blank wherever it stands in a text of
// any length (the texts are looked at several bytes at a time); a tab and
// 8-bit characters stay.
TEST(QifLine, EachControlBecomesABlankAtEveryPlace) {
  // Space and '~' (0x7E) lie right beside the blanked bytes 0x1F and 0x7F. A tab makes the
  // word-wise look suspicious, and only the byte-wise look lets it pass.
  const char kept[] = {'\t', 'a', ' ', '~', '\x80', '\x9F', '\xA0', '\xFF'};
  const char blanked[] = {'\0', '\x01', '\n', '\r', '\x1B', '\x1F', '\x7F'};
  // These sizes reach each path of the scan: up to 3 bytes singly, 4 to 7 as two overlapping
  // four-byte words, and from 8 on as eight-byte words plus an overlapping tail. At 20 the words
  // start at 0 and 8 and the tail at 12.
  for (std::size_t size = 1; size <= 20; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (const char c : kept) {
        std::string text(size, 'x');
        text[at] = c;
        std::string out;
        qifLine(out, "M", text);
        EXPECT_EQ("M" + text + "\n", out) << size << " " << at << " " << int(c);
      }
      for (const char c : blanked) {
        std::string text(size, 'x');
        text[at] = c;
        std::string out;
        qifLine(out, "M", text);
        text[at] = ' ';
        EXPECT_EQ("M" + text + "\n", out) << size << " " << at << " " << int(c);
      }
    }
  }
}

TEST(QifLine, LineBreaksInTextsNeverStartAQifLine) {
  // The backtick before a break does not reach the QIF. A CR LF after one gives a single blank
  // here ("Ann Lee"), though qifLine alone would write two, so the pair is already one character
  // when it gets there.
  const RunCase cases[] = {
      {"a memo of two lines", kRunFood, kRunChecking, "",
       kRunPay + "MEMO = \"Paid cash`\nThanks for shopping\";\n", kPartRegisters,
       kRunCheckingHead + "D01/02/95\nMPaid cash Thanks for shopping\n^\n", ""},
      {"a memo that holds a whole forged transaction", kRunFood,
       kRunChecking + "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n", "",
       kRunPay + "MEMO = \"x`\n^`\n!Account`\nNSavings`\nTBank`\n^`\n!Type:Bank`\nD01/01/95`\n"
                 "T1000000.00\";\n",
       kPartRegisters,
       kRunCheckingHead +
           "D01/02/95\nMx ^ !Account NSavings TBank ^ !Type:Bank D01/01/95 T1000000.00\n^\n",
       ""},
      {"line breaks in payee, category with class, split memo", kRunFood, kRunChecking, "",
       kRunPay + "PAYEE = <PAYEEBUTTON \"Ann`\r\nLee\">\nDISTS = (AMOUNT = 1 FROMCAT = <EXPENSE "
                 "\"Food\"> CLASS = \"Home`\nTown\"\nDMEMO = \"half`\nof it\"\n;AMOUNT = 2 DMEMO = "
                 "\"rest\";);\n",
       kPartRegisters,
       kRunCheckingHead + "D01/02/95\nPAnn Lee\nLFood/Home Town\nSFood/Home Town\nEhalf of "
                          "it\n$1\nS\nErest\n$2\n^\n",
       ""},
      {"an account name with a line break, in the list, its register and a transfer", kRunFood,
       kRunChecking + "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Joint`\nCash\" FUNCTION = SAVINGSBTN;\n",
       "",
       "DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Joint`\nCash\">\nDISTS = (AMOUNT = 3 TOCAT = "
       "<ASSET \"Banks\\Checking\">;);\n" +
           kRunPay + "DISTS = (AMOUNT = 3 FROMCAT = <ASSET \"Banks\\Joint`\nCash\">\n;);\n",
       kPartRegisters,
       "!Account\nNJoint Cash\nTBank\n^\n!Type:Bank\nD01/02/95\nL[Checking]\n^\n" +
           kRunCheckingHead + "D01/02/95\nL[Joint Cash]\n^\n",
       ""},
      {"a category name and note with line breaks",
       "CATNAME = \"Eat`\nOut\"\nCATNOTE = "
       "\"often`\nlate\"\nCATTYPE = EXPENSE;\n",
       kRunChecking, "", kRunPay + "DISTS = (AMOUNT = 1 FROMCAT = <EXPENSE \"Eat`\nOut\">;);\n",
       kPartCats, kRunBuiltIns + "NEat Out\nDoften late\nE\n^\n", ""},
  };
  for (const RunCase& c : cases) checkRun(c);
}

}  // namespace

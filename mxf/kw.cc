#include "mxf/kw.h"

#include <algorithm>
#include <array>

namespace {

// ORDER KEYWORDS: the index of a word is its position + 1; other modules use
// the numbers in kw.h.
constexpr std::array<std::string_view, kKwCount> kwTable = {
    "ACCOUNTBUTTON", "ACCTNUMBER", "ADDRESS", "ADDSHARES", "ALIMONYBTN",
    "AMORTIZATION", "AMOUNT", "ASSET", "ASSETACCTBTN", "ATM",
    "ATMBTN", "BALADJBTN", "BIZEXPENSEREIMBBTN", "BUDGET", "BUTNAME",
    "BUTNODELETE", "BUTTON", "BUTTONS", "BUTTYPE", "BUYSHARES",
    "CAPGAINSBTN", "CASH", "CASHIN", "CASHOUT", "CASHPAYMENTBTN",
    "CATEGORIES", "CATEGORY", "CATNAME", "CATNODELETE", "CATNOTE",
    "CATSUBTYPE", "CATTYPE", "CCARD", "CHECK", "CHECKINGBTN",
    "CLASS", "COMMENT", "COMMISSION", "CONSULTINGBTN", "CONTACT",
    "CREDITCARDBTN", "CREDITLINEBTN", "CURRENCY", "DATE", "DATEFORMAT",
    "DEPOSITBTN", "DIRECT", "DISTS", "DIVERSEINCOMEBTN", "DIVIDEND",
    "DIVIDENDBTN", "DMEMO", "DSTAUTOCALC", "DSTNOPRINT", "DSTTEMPLATE",
    "EQUITY", "ESTATESBTN", "EXPDATE", "EXPENSE", "FARMINCOMEBTN",
    "FREQUENCY", "FROMCAT", "FUNCTION", "GOAL", "GROUP",
    "GROUPACCOUNTBTN", "GROUPINCOMEBTN", "GROUPPAYEEBTN", "ICON", "INCOME",
    "INCOMEBUTTON", "INDPAYEEBTN", "INTEARNEDBTN", "INTERESTBTN", "INTPAIDBTN",
    "INUMBER", "INVESTACCTBTN", "ISACTIVE", "ISCLEARED", "ISDELETED",
    "ISFCLEARED", "ISGROUP", "ISLOCFIXED", "ISLOCKED", "ISMODEM",
    "ISMULTICAT", "ISNONPRINT", "ISNORECUR", "ISONETIME", "ISSPECIAL",
    "ISTAX", "ISTEMPLATE", "ISVISIBLE", "ITYPE", "LASTINUM",
    "LIABILITY", "LIABILITYACCTBTN", "LIMIT", "LOCATION", "LONGCAPGAINSBTN",
    "LTCAPGAIN", "MADEBY", "MARGININTEREST", "MEMO", "MISCEXP",
    "MISCINCOME", "MORTGAGEBTN", "NAME", "NOBUTTON", "NONTAXINTEREST",
    "NONTAXINTERESTBTN", "NOTE", "OPER", "OPTIONS", "OTHERGAINSBTN",
    "OTHERINCOMEBTN", "PARTNERSHIPBTN", "PAYEE", "PAYEEBUTTON", "PAYOR",
    "PAYROLLBTN", "PAYROLLCHECKINGBTN", "PHDATE", "PHPRICE", "PRICE",
    "PRICES", "PROGRAM", "REFUNDBTN", "REGULARCHECKINGBTN", "REMOVESHARES",
    "RENTINCOMEBTN", "RETURNCAPITAL", "ROYALTYBTN", "SAVINGSBTN",
    "SCHEDULED_MEMO_ONLY", "SECNAME", "SECTYPE", "SECURITIES", "SECURITY",
    "SELLSHARES", "SERVICECHARGEBTN", "SHARES", "SHORTCAPGAINSBTN",
    "SOCSECBTN", "SPECIALBUTTON", "STARTBALANCEBTN", "STCAPGAIN", "SYMBOL",
    "TAXABLEINTERESTBTN", "TAXCODE", "TAXINTEREST", "TAXREFUNDBTN",
    "TELEPHONE", "TOCAT", "TOTAL", "TRANSACTIONS", "TRANSFERBTN", "TRUSTSBTN",
    "UNEMPLOYMENTCOMPBTN", "USECOUNT", "VALUE", "VBUTTON", "VERSION",
    "VOIDBTN", "WIRE", "WIRETRANSFERBTN", "WITHDRAWALBTN",
};
static_assert(std::ranges::is_sorted(kwTable));
static_assert(kwTable[kwOPTIONS - 1] == "OPTIONS");
static_assert(kwTable[kwAMOUNT - 1] == "AMOUNT");
static_assert(kwTable[kwPAYEEBUTTON - 1] == "PAYEEBUTTON");
static_assert(kwTable[kwSCHEDULED_MEMO_ONLY - 1] == "SCHEDULED_MEMO_ONLY");
static_assert(kwTable[kwVERSION - 1] == "VERSION");
static_assert(kwTable[kwWIRE - 1] == "WIRE");

}  // namespace

int kwIndex(std::string_view word) {
  int low = 0;
  int high = kKwCount - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int cmp = word.compare(kwTable[middle]);
    if (cmp == 0) return middle + 1;
    if (cmp < 0) high = middle - 1;
    else low = middle + 1;
  }
  return 0;
}

std::string_view kwWord(int index) {
  return index >= 1 && index <= kKwCount ? kwTable[index - 1] : std::string_view{};
}

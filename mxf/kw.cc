#include "mxf/kw.h"

#include <algorithm>
#include <array>

namespace {

// ORDER KEYWORDS: the index of a word is its position + 1; other modules use
// the numbers in kw.h.
// clang-format off
constexpr std::array<std::string_view, kKwCount> kwTable = {
    /*   1 */ "ACCOUNTBUTTON", "ACCTNUMBER", "ADDRESS", "ADDSHARES", "ALIMONYBTN",
    /*   6 */ "AMORTIZATION", "AMOUNT", "ASSET", "ASSETACCTBTN", "ATM",
    /*  11 */ "ATMBTN", "BALADJBTN", "BIZEXPENSEREIMBBTN", "BUDGET", "BUTNAME",
    /*  16 */ "BUTNODELETE", "BUTTON", "BUTTONS", "BUTTYPE", "BUYSHARES",
    /*  21 */ "CAPGAINSBTN", "CASH", "CASHIN", "CASHOUT", "CASHPAYMENTBTN",
    /*  26 */ "CATEGORIES", "CATEGORY", "CATNAME", "CATNODELETE", "CATNOTE",
    /*  31 */ "CATSUBTYPE", "CATTYPE", "CCARD", "CHECK", "CHECKINGBTN",
    /*  36 */ "CLASS", "COMMENT", "COMMISSION", "CONSULTINGBTN", "CONTACT",
    /*  41 */ "CREDITCARDBTN", "CREDITLINEBTN", "CURRENCY", "DATE", "DATEFORMAT",
    /*  46 */ "DEPOSITBTN", "DIRECT", "DISTS", "DIVERSEINCOMEBTN", "DIVIDEND",
    /*  51 */ "DIVIDENDBTN", "DMEMO", "DSTAUTOCALC", "DSTNOPRINT", "DSTTEMPLATE",
    /*  56 */ "EQUITY", "ESTATESBTN", "EXPDATE", "EXPENSE", "FARMINCOMEBTN",
    /*  61 */ "FREQUENCY", "FROMCAT", "FUNCTION", "GOAL", "GROUP",
    /*  66 */ "GROUPACCOUNTBTN", "GROUPINCOMEBTN", "GROUPPAYEEBTN", "ICON", "INCOME",
    /*  71 */ "INCOMEBUTTON", "INDPAYEEBTN", "INTEARNEDBTN", "INTERESTBTN", "INTPAIDBTN",
    /*  76 */ "INUMBER", "INVESTACCTBTN", "ISACTIVE", "ISCLEARED", "ISDELETED",
    /*  81 */ "ISFCLEARED", "ISGROUP", "ISLOCFIXED", "ISLOCKED", "ISMODEM",
    /*  86 */ "ISMULTICAT", "ISNONPRINT", "ISNORECUR", "ISONETIME", "ISSPECIAL",
    /*  91 */ "ISTAX", "ISTEMPLATE", "ISVISIBLE", "ITYPE", "LASTINUM",
    /*  96 */ "LIABILITY", "LIABILITYACCTBTN", "LIMIT", "LOCATION", "LONGCAPGAINSBTN",
    /* 101 */ "LTCAPGAIN", "MADEBY", "MARGININTEREST", "MEMO", "MISCEXP",
    /* 106 */ "MISCINCOME", "MORTGAGEBTN", "NAME", "NOBUTTON", "NONTAXINTEREST",
    /* 111 */ "NONTAXINTERESTBTN", "NOTE", "OPER", "OPTIONS", "OTHERGAINSBTN",
    /* 116 */ "OTHERINCOMEBTN", "PARTNERSHIPBTN", "PAYEE", "PAYEEBUTTON", "PAYOR",
    /* 121 */ "PAYROLLBTN", "PAYROLLCHECKINGBTN", "PHDATE", "PHPRICE", "PRICE",
    /* 126 */ "PRICES", "PROGRAM", "REFUNDBTN", "REGULARCHECKINGBTN", "REMOVESHARES",
    /* 131 */ "RENTINCOMEBTN", "RETURNCAPITAL", "ROYALTYBTN", "SAVINGSBTN", "SCHEDULED_MEMO_ONLY",
    /* 136 */ "SECNAME", "SECTYPE", "SECURITIES", "SECURITY", "SELLSHARES",
    /* 141 */ "SERVICECHARGEBTN", "SHARES", "SHORTCAPGAINSBTN", "SOCSECBTN", "SPECIALBUTTON",
    /* 146 */ "STARTBALANCEBTN", "STCAPGAIN", "SYMBOL", "TAXABLEINTERESTBTN", "TAXCODE",
    /* 151 */ "TAXINTEREST", "TAXREFUNDBTN", "TELEPHONE", "TOCAT", "TOTAL",
    /* 156 */ "TRANSACTIONS", "TRANSFERBTN", "TRUSTSBTN", "UNEMPLOYMENTCOMPBTN", "USECOUNT",
    /* 161 */ "VALUE", "VBUTTON", "VERSION", "VOIDBTN", "WIRE",
    /* 166 */ "WIRETRANSFERBTN", "WITHDRAWALBTN",
};
// clang-format on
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
    if (cmp < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return 0;
}

std::string_view kwWord(int index) {
  return index >= 1 && index <= kKwCount ? kwTable[index - 1] : std::string_view{};
}

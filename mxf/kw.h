// Owns the keyword table: every section name, field name and constant of the MXF format is
// known by its 1-based position in the sorted table. Per-run state: none.
#pragma once

#include <array>
#include <type_traits>
#include <cstdint>
#include <cstring>
#include <string_view>

/// Number of keywords.
constexpr int kKwCount = 167;

namespace kwDetail {
// ORDER KEYWORDS: the index of a word is its position + 1; the constants below
// are computed from it.
// clang-format off
inline constexpr std::array<std::string_view, kKwCount> kwTable = {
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
}  // namespace kwDetail

/// The keyword index of a word by binary search over the sorted table: the
/// definition that kwIndex agrees with.
constexpr int kwSearch(std::string_view word) {
  // Both bounds are inclusive. For "ATM" the middles are 83 (ISLOCKED), 41 (CREDITLINEBTN), 20
  // (CAPGAINSBTN) and 9, which is the word itself, so the result is 10.
  int low = 0;
  int high = kKwCount - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    // Compares bytes as unsigned values, and a word sorts before any longer word that begins with
    // it: CASH, then CASHIN. The table must be sorted by this same order.
    const int cmp = word.compare(kwDetail::kwTable[middle]);
    if (cmp == 0) return middle + 1;
    if (cmp < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  // The range is empty, so the word is not in the table. A match gives middle + 1, at least 1, so
  // 0 cannot be confused with an index.
  return 0;
}

namespace kwDetail {

// A hash of five bytes and the length that sends every keyword to a slot of
// its own; a word is then one comparison away from its index. When a new
// keyword makes two share a slot, tarnwick-kwseed (tools/kwseed.cc) finds a
// seed that parts them again.
constexpr int kSlotBits = 11;
// The multiplier is tied to the present keywords and to the key layout in slotOf. A change to
// either can make two words meet in one slot, which the static_assert after makeSlots reports.
constexpr std::uint64_t kSeed = 0x19a80399fe3eb303;
// The shortest and longest keyword lengths, as in ATM (3) and SCHEDULED_MEMO_ONLY (19). kwIndex
// rejects any other length unhashed, so a keyword outside this range needs the limits moved,
// within what the assert after sameWord allows.
constexpr std::size_t kMinLen = 3, kMaxLen = 19;

// Needs a word of at least two bytes, because it reads the second and the next to last. In short
// words the picks overlap: "ATM" gives A, T, M, T, T and length 3, which makes the key
// 0x0354544D5441.
constexpr std::size_t slotOf(std::string_view w, std::uint64_t seed = kSeed) {
  const auto b = [&](std::size_t i) {
    // Going through unsigned char keeps a byte of 128 or more within its own eight bits. Where
    // char is signed, a direct conversion would spread ones over the higher fields of the key.
    return static_cast<std::uint64_t>(static_cast<unsigned char>(w[i]));
  };
  const std::size_t n = w.size();
  const std::uint64_t key =
      b(0) | b(1) << 8 | b(n - 1) << 16 | b(n - 2) << 24 | b(n / 2) << 32 | std::uint64_t{n} << 40;
  // The unsigned product wraps modulo 2 to the 64th, and the shift keeps its top 11 bits. The
  // result is therefore 0 to 2047 for any word and any seed, always inside Slots::index.
  return static_cast<std::size_t>((key * seed) >> (64 - kSlotBits));
}

// Maps a hash slot to a keyword index. One byte an entry is enough while kKwCount is at most 255;
// a larger table would need a wider element type, here and in the cast in makeSlots.
struct Slots {
  std::array<unsigned char, std::size_t{1} << kSlotBits> index{};  // 0: no keyword
  // Cleared by makeSlots when a keyword's length is out of range or its slot is already taken.
  bool perfect = true;
};

// Enters each keyword under its hash and notes whether the seed works. It carries on after a
// clash, the later word replacing the earlier one, so the result is usable for lookups only when
// perfect is true. The seed is a parameter so that others can be tried.
constexpr Slots makeSlots(std::uint64_t seed = kSeed) {
  Slots s{};
  for (int i = 0; i < kKwCount; ++i) {
    const std::string_view w = kwTable[i];
    // kwIndex would turn such a word away before hashing it, so it could never be found. Clearing
    // perfect stops the build instead.
    if (w.size() < kMinLen || w.size() > kMaxLen) s.perfect = false;
    unsigned char& slot = s.index[slotOf(w, seed)];
    // Entries start at 0 and stored indices start at 1, so a value other than 0 means an earlier
    // keyword already has this slot. A word listed twice in the table is caught here too.
    if (slot != 0) s.perfect = false;
    slot = static_cast<unsigned char>(i + 1);
  }
  return s;
}

// Built during compilation, so lookups need no start-up step and can be made even from the
// initializers of other globals.
inline constexpr Slots kSlots = makeSlots();
static_assert(kSlots.perfect, "two keywords share a slot: tarnwick-kwseed finds another seed");

// Whether a word of kMinLen to kMaxLen bytes is `keyword` (of any length): two
// or three loads of eight bytes or two of four a side, overlapping, and no call.
constexpr bool sameWord(std::string_view word, std::string_view keyword) {
  // std::memcpy cannot run in a constant expression, while key() and the static checks call
  // kwIndex in one. They take this plain comparison, which gives the same answer.
  if (std::is_constant_evaluated()) return word == keyword;
  const std::size_t n = word.size();
  // Must come before the loads: their offsets are worked out from the word's length and would read
  // past the end of a shorter keyword. Sharing a slot does not mean sharing a length.
  if (n != keyword.size()) return false;
  const auto same = [&](std::size_t at, std::size_t bytes) {
    // Starting both at zero makes the bytes that a load of two or four leaves untouched equal on
    // both sides.
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, word.data() + at, bytes);
    std::memcpy(&b, keyword.data() + at, bytes);
    return a == b;
  };
  // The first and last eight bytes cover up to 16: for ACCOUNTBUTTON, 13 long, they are bytes 0 to
  // 7 and 5 to 12. Above 16 a gap opens, which the third load fills: at length 19 the loads cover
  // 0 to 7, 11 to 18 and 8 to 15.
  if (n >= 8) return same(0, 8) && same(n - 8, 8) && (n <= 16 || same(8, 8));
  // Lengths 4 to 7: for a word of six, bytes 0 to 3 and 2 to 5.
  if (n >= 4) return same(0, 4) && same(n - 4, 4);
  // Lengths 2 and 3: for ATM, bytes 0 to 1 and 1 to 2. With a single byte, n - 2 would wrap
  // around.
  return same(0, 2) && same(n - 2, 2);
}
// At 24 the three loads of eight just meet; at 25 byte 16 would go unchecked.
static_assert(kMinLen >= 2 && kMaxLen <= 24, "sameWord's loads cover every length");

}  // namespace kwDetail

/// The keyword index of a word (1 to 167), or 0 when it is no keyword. Exact,
/// byte by byte: one slot of a perfect hash, then one comparison.
constexpr int kwIndex(std::string_view word) {
  using namespace kwDetail;
  // Has to precede the hash: slotOf indexes the second byte and counts back from the end, which an
  // empty or one-byte word does not have. It also holds the length within what sameWord can
  // compare.
  if (word.size() < kMinLen || word.size() > kMaxLen) return 0;
  // The slot only names a candidate. A word that is no keyword can land on an occupied slot, so
  // the full comparison decides.
  const int i = kSlots.index[slotOf(word)];
  // An empty slot must be ruled out first, since i - 1 would be -1. Case counts: "amount" gives 0,
  // so words have to arrive in upper case.
  return i != 0 && sameWord(word, kwTable[i - 1]) ? i : 0;
}
/// The word of a keyword index 1 to 167 (empty for any other).
std::string_view kwWord(int index);

namespace kwDetail {
void notAKeyword();  // never defined: a constant below that is no keyword does not compile
// Being consteval, it is evaluated wholly during compilation. For a keyword the call to
// notAKeyword is not reached; for a misspelt one it is, and as that function is not constexpr, the
// constant's definition is rejected.
consteval int key(std::string_view word) {
  const int index = kwIndex(word);
  if (index == 0) notAKeyword();
  return index;
}
}  // namespace kwDetail

// Keyword indices that the converter relies on.
inline constexpr int kwACCOUNTBUTTON = kwDetail::key("ACCOUNTBUTTON");
// The value is 2, the word's place in the table. These numbers shift when a keyword is inserted
// ahead of them, so code should use the constants and not write the numbers out.
inline constexpr int kwACCTNUMBER = kwDetail::key("ACCTNUMBER");
inline constexpr int kwADDRESS = kwDetail::key("ADDRESS");
inline constexpr int kwADDSHARES = kwDetail::key("ADDSHARES");
inline constexpr int kwAMOUNT = kwDetail::key("AMOUNT");
inline constexpr int kwASSET = kwDetail::key("ASSET");
inline constexpr int kwASSETACCTBTN = kwDetail::key("ASSETACCTBTN");
// Index 10, and at three bytes it sits exactly on kMinLen.
inline constexpr int kwATM = kwDetail::key("ATM");
inline constexpr int kwBUDGET = kwDetail::key("BUDGET");
inline constexpr int kwBUTNAME = kwDetail::key("BUTNAME");
inline constexpr int kwBUTTON = kwDetail::key("BUTTON");
inline constexpr int kwBUTTONS = kwDetail::key("BUTTONS");
inline constexpr int kwBUTTYPE = kwDetail::key("BUTTYPE");
inline constexpr int kwBUYSHARES = kwDetail::key("BUYSHARES");
// CASH, CASHIN and CASHOUT are 22, 23 and 24: a shared beginning makes them neighbours in the
// table, but each is matched at its full length.
inline constexpr int kwCASH = kwDetail::key("CASH");
inline constexpr int kwCASHIN = kwDetail::key("CASHIN");
inline constexpr int kwCASHOUT = kwDetail::key("CASHOUT");
inline constexpr int kwCASHPAYMENTBTN = kwDetail::key("CASHPAYMENTBTN");
inline constexpr int kwCATEGORIES = kwDetail::key("CATEGORIES");
inline constexpr int kwCATNAME = kwDetail::key("CATNAME");
inline constexpr int kwCATNODELETE = kwDetail::key("CATNODELETE");
inline constexpr int kwCATNOTE = kwDetail::key("CATNOTE");
inline constexpr int kwCATSUBTYPE = kwDetail::key("CATSUBTYPE");
inline constexpr int kwCATTYPE = kwDetail::key("CATTYPE");
inline constexpr int kwCCARD = kwDetail::key("CCARD");
inline constexpr int kwCHECK = kwDetail::key("CHECK");
inline constexpr int kwCLASS = kwDetail::key("CLASS");
inline constexpr int kwCOMMENT = kwDetail::key("COMMENT");
inline constexpr int kwCOMMISSION = kwDetail::key("COMMISSION");
inline constexpr int kwCREDITCARDBTN = kwDetail::key("CREDITCARDBTN");
inline constexpr int kwCREDITLINEBTN = kwDetail::key("CREDITLINEBTN");
inline constexpr int kwCURRENCY = kwDetail::key("CURRENCY");
inline constexpr int kwDATE = kwDetail::key("DATE");
inline constexpr int kwDATEFORMAT = kwDetail::key("DATEFORMAT");
inline constexpr int kwDIRECT = kwDetail::key("DIRECT");
inline constexpr int kwDISTS = kwDetail::key("DISTS");
inline constexpr int kwDIVIDEND = kwDetail::key("DIVIDEND");
inline constexpr int kwDMEMO = kwDetail::key("DMEMO");
inline constexpr int kwEQUITY = kwDetail::key("EQUITY");
inline constexpr int kwEXPENSE = kwDetail::key("EXPENSE");
inline constexpr int kwFROMCAT = kwDetail::key("FROMCAT");
inline constexpr int kwFUNCTION = kwDetail::key("FUNCTION");
inline constexpr int kwINCOME = kwDetail::key("INCOME");
inline constexpr int kwINCOMEBUTTON = kwDetail::key("INCOMEBUTTON");
inline constexpr int kwINUMBER = kwDetail::key("INUMBER");
inline constexpr int kwINVESTACCTBTN = kwDetail::key("INVESTACCTBTN");
inline constexpr int kwISCLEARED = kwDetail::key("ISCLEARED");
inline constexpr int kwISTAX = kwDetail::key("ISTAX");
inline constexpr int kwITYPE = kwDetail::key("ITYPE");
inline constexpr int kwLIABILITY = kwDetail::key("LIABILITY");
inline constexpr int kwLIABILITYACCTBTN = kwDetail::key("LIABILITYACCTBTN");
inline constexpr int kwLIMIT = kwDetail::key("LIMIT");
inline constexpr int kwLTCAPGAIN = kwDetail::key("LTCAPGAIN");
inline constexpr int kwMARGININTEREST = kwDetail::key("MARGININTEREST");
inline constexpr int kwMEMO = kwDetail::key("MEMO");
inline constexpr int kwMISCEXP = kwDetail::key("MISCEXP");
inline constexpr int kwMISCINCOME = kwDetail::key("MISCINCOME");
inline constexpr int kwMORTGAGEBTN = kwDetail::key("MORTGAGEBTN");
inline constexpr int kwNAME = kwDetail::key("NAME");
inline constexpr int kwNONTAXINTEREST = kwDetail::key("NONTAXINTEREST");
inline constexpr int kwOPER = kwDetail::key("OPER");
inline constexpr int kwOPTIONS = kwDetail::key("OPTIONS");
inline constexpr int kwPAYEE = kwDetail::key("PAYEE");
inline constexpr int kwPAYEEBUTTON = kwDetail::key("PAYEEBUTTON");
inline constexpr int kwPAYOR = kwDetail::key("PAYOR");
inline constexpr int kwPAYROLLCHECKINGBTN = kwDetail::key("PAYROLLCHECKINGBTN");
inline constexpr int kwPHDATE = kwDetail::key("PHDATE");
inline constexpr int kwPHPRICE = kwDetail::key("PHPRICE");
inline constexpr int kwPRICE = kwDetail::key("PRICE");
inline constexpr int kwPRICES = kwDetail::key("PRICES");
inline constexpr int kwPROGRAM = kwDetail::key("PROGRAM");
inline constexpr int kwREGULARCHECKINGBTN = kwDetail::key("REGULARCHECKINGBTN");
inline constexpr int kwREMOVESHARES = kwDetail::key("REMOVESHARES");
inline constexpr int kwRETURNCAPITAL = kwDetail::key("RETURNCAPITAL");
inline constexpr int kwSAVINGSBTN = kwDetail::key("SAVINGSBTN");
// Index 135, with 19 bytes exactly at kMaxLen.
inline constexpr int kwSCHEDULED_MEMO_ONLY = kwDetail::key("SCHEDULED_MEMO_ONLY");
inline constexpr int kwSECURITIES = kwDetail::key("SECURITIES");
inline constexpr int kwSECURITY = kwDetail::key("SECURITY");
inline constexpr int kwSELLSHARES = kwDetail::key("SELLSHARES");
inline constexpr int kwSHARES = kwDetail::key("SHARES");
inline constexpr int kwSPECIALBUTTON = kwDetail::key("SPECIALBUTTON");
inline constexpr int kwSTCAPGAIN = kwDetail::key("STCAPGAIN");
inline constexpr int kwSYMBOL = kwDetail::key("SYMBOL");
inline constexpr int kwTAXCODE = kwDetail::key("TAXCODE");
inline constexpr int kwTAXINTEREST = kwDetail::key("TAXINTEREST");
inline constexpr int kwTOCAT = kwDetail::key("TOCAT");
inline constexpr int kwTOTAL = kwDetail::key("TOTAL");
inline constexpr int kwTRANSACTIONS = kwDetail::key("TRANSACTIONS");
inline constexpr int kwVERSION = kwDetail::key("VERSION");
// Index 165. WIRETRANSFERBTN and WITHDRAWALBTN follow it in the table without a constant here;
// kwIndex still finds them, as 166 and 167.
inline constexpr int kwWIRE = kwDetail::key("WIRE");

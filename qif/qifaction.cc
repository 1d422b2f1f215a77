/*
 * Translates between OPER keywords and QIF action words by scanning one constant table, first
 * match first. A word, plain or X form, leads to its whole row, whose signs the balance table
 * applies; a keyword leads only to the plain word. The results point into static storage, so they
 * stay valid for the whole run.
 */
#include "qif/qifaction.h"

#include "mxf/kw.h"

namespace {

// Both kinds of interest are one action.
constexpr std::array<InvAction, 14> kActions = {{
    {{kwBUYSHARES, 0}, "Buy", "BuyX", -1, 1, "Investment fees"},
    {{kwSELLSHARES, 0}, "Sell", "SellX", 1, -1, "Investment fees"},
    {{kwADDSHARES, 0}, "ShrsIn", nullptr, 0, 1, nullptr},
    {{kwREMOVESHARES, 0}, "ShrsOut", nullptr, 0, -1, nullptr},
    {{kwDIVIDEND, 0}, "Div", "DivX", 1, 0, "Dividend"},
    {{kwTAXINTEREST, kwNONTAXINTEREST}, "IntInc", "IntIncX", 1, 0, "Interest"},
    {{kwLTCAPGAIN, 0}, "CGLong", "CGLongX", 1, 0, "Capital Gain (long term)"},
    {{kwSTCAPGAIN, 0}, "CGShort", "CGShortX", 1, 0, "Capital Gain (short term)"},
    {{kwMISCINCOME, 0}, "MiscInc", "MiscIncX", 1, 0, "Miscellaneous income"},
    {{kwRETURNCAPITAL, 0}, "RtrnCap", "RtrnCapX", 1, 0, "Returned capital"},
    {{kwMISCEXP, 0}, "MiscExp", "MiscExpX", -1, 0, "Miscellaneous expense"},
    {{kwMARGININTEREST, 0}, "MargInt", "MargIntX", -1, 0, "Margin interest"},
    {{kwCASHIN, 0}, "XIn", nullptr, 1, 0, nullptr},
    {{kwCASHOUT, 0}, "XOut", nullptr, -1, 0, nullptr},
}};

}  // namespace

const InvAction* invActionNamed(std::string_view word, bool* xForm) {
  for (const InvAction& a : kActions) {
    // The null test comes first because comparing a string_view with a null char pointer is
    // undefined; a row without an X form thus matches by its plain word alone.
    const bool isX = a.xForm != nullptr && word == a.xForm;
    if (word == a.word || isX) {
      if (xForm != nullptr) *xForm = isX;
      return &a;
    }
  }
  if (xForm != nullptr) *xForm = false;
  return nullptr;
}

const char* invstMap(int keyword) {
  // 0 also fills the unused second keyword of most rows, so without this test it would match the
  // first row and return "Buy".
  if (keyword == 0) return nullptr;
  for (const InvAction& a : kActions)
    if (a.opers[0] == keyword || a.opers[1] == keyword) return a.word;
  return nullptr;
}

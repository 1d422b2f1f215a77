// The keyword table of the MXF format: every section name, field name and
// constant is known by its 1-based position in the sorted table.
#pragma once

#include <string_view>

/// Number of keywords.
constexpr int kKwCount = 167;

/// The keyword index of a word (1 to 167), or 0 when it is no keyword. Exact,
/// byte by byte.
int kwIndex(std::string_view word);
/// The word of a keyword index 1 to 167 (empty for any other).
std::string_view kwWord(int index);

// Keyword indices that the converter relies on.
enum : int {
  kwACCOUNTBUTTON = 1, kwACCTNUMBER = 2, kwADDRESS = 3, kwADDSHARES = 4,
  kwAMOUNT = 7, kwASSET = 8, kwASSETACCTBTN = 9, kwATM = 10, kwBUDGET = 14,
  kwBUTNAME = 15, kwBUTTON = 17, kwBUTTONS = 18, kwBUTTYPE = 19,
  kwBUYSHARES = 20, kwCASH = 22, kwCASHIN = 23, kwCASHOUT = 24,
  kwCASHPAYMENTBTN = 25, kwCATEGORIES = 26, kwCATNAME = 28, kwCATNODELETE = 29,
  kwCATNOTE = 30, kwCATSUBTYPE = 31, kwCATTYPE = 32, kwCCARD = 33, kwCHECK = 34,
  kwCLASS = 36, kwCOMMENT = 37, kwCOMMISSION = 38, kwCREDITCARDBTN = 41,
  kwCREDITLINEBTN = 42, kwCURRENCY = 43, kwDATE = 44, kwDATEFORMAT = 45,
  kwDIRECT = 47, kwDISTS = 48, kwDIVIDEND = 50, kwDMEMO = 52, kwEQUITY = 56,
  kwEXPENSE = 59, kwFROMCAT = 62, kwFUNCTION = 63, kwINCOME = 70,
  kwINCOMEBUTTON = 71, kwINUMBER = 76, kwINVESTACCTBTN = 77, kwISCLEARED = 79,
  kwISTAX = 91, kwITYPE = 94, kwLIABILITY = 96, kwLIABILITYACCTBTN = 97,
  kwLIMIT = 98, kwLTCAPGAIN = 101, kwMARGININTEREST = 103, kwMEMO = 104,
  kwMISCEXP = 105, kwMISCINCOME = 106, kwMORTGAGEBTN = 107, kwNAME = 108,
  kwNONTAXINTEREST = 110, kwOPER = 113, kwOPTIONS = 114, kwPAYEE = 118,
  kwPAYEEBUTTON = 119, kwPAYOR = 120, kwPAYROLLCHECKINGBTN = 122,
  kwPHDATE = 123, kwPHPRICE = 124, kwPRICE = 125, kwPRICES = 126,
  kwPROGRAM = 127, kwREGULARCHECKINGBTN = 129, kwREMOVESHARES = 130,
  kwRETURNCAPITAL = 132, kwSAVINGSBTN = 134, kwSCHEDULED_MEMO_ONLY = 135,
  kwSECURITIES = 138, kwSECURITY = 139, kwSELLSHARES = 140, kwSHARES = 142,
  kwSPECIALBUTTON = 145, kwSTCAPGAIN = 147, kwSYMBOL = 148, kwTAXCODE = 150,
  kwTAXINTEREST = 151, kwTOCAT = 154, kwTOTAL = 155, kwTRANSACTIONS = 156,
  kwVERSION = 163, kwWIRE = 165,
};

// The five sections of an MXF file: the keyword of each header, the report row its records
// count in, and the stop of a run that lacks it. The grammar and the dispatcher read this table.
#pragma once

#include <array>

#include "mxf/kw.h"
#include "record/record.h"

struct MxfSection {
  int keyword;                // of its header, as in [OPTIONS]
  MXFSECTION row;             // the report row, and the section's number everywhere else
  const char* missingReport;  // the report's last line when a run stops without it
  const char* missingBox;     // the box of that stop
};

// ORDER SECTIONS: the order an export holds them in; a row's place is its MXFSECTION - 1.
inline constexpr std::array<MxfSection, kSecTransactions> kSections = {{
    {kwOPTIONS, kSecOptions, "Expected Options section. File corrupted or not an MXF file.\n\n",
     "No Options section. File corrupted or not in MXF format."},
    {kwCATEGORIES, kSecCategories, "No Categories or Classes in file. Please re-export.\n\n",
     "No Categories or Classes in file. Please re-export."},
    {kwBUTTONS, kSecButtons, "No Accounts List in file. Please re-export.\n\n",
     "No Accounts List in file. Please re-export."},
    {kwSECURITIES, kSecSecurities, "No Securities section in file. Please re-export.\n\n",
     "No Securities section in file. Please re-export."},
    {kwTRANSACTIONS, kSecTransactions, "No Transactions in file. Please re-export.\n\n",
     "No Transactions in file. Please re-export."},
}};

constexpr bool sectionsInOrder() {
  for (std::size_t i = 0; i < kSections.size(); ++i)
    if (kSections[i].row != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(sectionsInOrder());

/// The section of a header's keyword; kSecUnknown for a word that names none.
constexpr int mxfSectionOf(int keyword) {
  for (const MxfSection& s : kSections)
    if (s.keyword == keyword) return s.row;
  return kSecUnknown;
}

/// The row of a section, 1 to 5.
constexpr const MxfSection& mxfSection(int row) {
  return kSections[static_cast<std::size_t>(row - 1)];
}

/*
 * Translates the texts of the conversion's boxes when they are shown. No code reads the table: its
 * entries are there for Qt's extraction tool, which collects the marked strings under the
 * "Conversion" context, and trCore searches that same context. The English text is itself the key,
 * so an entry must match the conversion's wording character for character, or the box stays
 * English.
 */
#include "app/dialog/coretexts.h"

#include <QCoreApplication>

namespace {

// Every fixed text of the conversion's boxes and captions, for the translation
// file: a text added to a box of the conversion belongs here too.
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("Conversion", "Tarnwick"),
    QT_TRANSLATE_NOOP("Conversion", "Error"),
    QT_TRANSLATE_NOOP("Conversion", "Conversion Finished"),
    QT_TRANSLATE_NOOP("Conversion", "Conversion completed."),
    QT_TRANSLATE_NOOP("Conversion", "Would you like to review the report file?"),
    QT_TRANSLATE_NOOP("Conversion", "Unable to open report file."),
    QT_TRANSLATE_NOOP("Conversion", "Too many conversion errors."),
    QT_TRANSLATE_NOOP("Conversion", "Out of Memory"),
    QT_TRANSLATE_NOOP("Conversion",
                      "Can't open file. Too many files open? Close an application and try again."),
    QT_TRANSLATE_NOOP("Conversion", "Can't read from file. The disk or the file may be damaged."),
    QT_TRANSLATE_NOOP("Conversion", "Can't write to file. Possibly out of disk space."),
    QT_TRANSLATE_NOOP("Conversion", "Syntax error. File corrupted or not in MXF format."),
    QT_TRANSLATE_NOOP("Conversion", "No Options section. File corrupted or not in MXF format."),
    QT_TRANSLATE_NOOP("Conversion", "No Categories or Classes in file. Please re-export."),
    QT_TRANSLATE_NOOP("Conversion", "No Accounts List in file. Please re-export."),
    QT_TRANSLATE_NOOP("Conversion", "No Securities section in file. Please re-export."),
    QT_TRANSLATE_NOOP("Conversion", "No Transactions in file. Please re-export."),
    QT_TRANSLATE_NOOP("Conversion",
                      "Output file names must differ from the MXF file and from each other."),
};

}  // namespace

// The dialog's MBox sends every text through here, also those it has already translated with tr().
// Such a text normally matches no key, and translate then returns it unchanged.
QString trCore(const std::string& text) {
  return QCoreApplication::translate("Conversion", text.c_str());
}

// Helpers shared by the tests: scratch folders, files, a recording view and
// whole conversion runs.
#pragma once

#include <string>
#include <vector>

#include "platform/convwin.h"
#include "record/record.h"

/// A scratch folder, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
/// Names of the files in a folder, sorted.
std::vector<std::string> listDir(const std::string& path);

/// A view that records every box ("CAPTION|TEXT|STYLE") and answers them.
class RecordingView : public ConvWindow {
 public:
  int MBox(const std::string& text, const std::string& caption, unsigned style) override;
  std::vector<std::string> boxes;
  int answer = kIdNo;
  int clears = 0;

 protected:
  void clearGrid() override { ++clears; }
};

/// What one run wrote.
struct RunResult {
  std::string qif, report, prices;
  bool pricesExist = false;
  std::vector<std::string> boxes;
};

/// Converts `mxf` (written as dir/home.mxf) in one run in this process with
/// a recording view, with a further argument when `extraArg` is not empty
/// (--for=gnucash). The run must not stop.
RunResult convertText(const TempDir& dir, const std::string& mxf, const std::string& extraArg = {});

/// The text with a line break after every string value that another string
/// follows on its line: an MXF line holds one string.
std::string mxfLines(const std::string& text);

/// A minimal valid header: Options (mm/dd/yy), the four sections the
/// Transactions section needs, with `categories`, `buttons` and
/// `securities` as their bodies; `transactions` follows. Bodies go through
/// mxfLines.
std::string mxfFileText(const std::string& categories, const std::string& buttons,
                        const std::string& securities, const std::string& transactions,
                        const std::string& dateFormat = "mm/dd/yy");
/// Three categories the writers' tests book to: Groceries, Fun (expenses) and Salary.
extern const char* const kThreeCategories;
/// An export of one security, symbol ABC, with one price.
std::string onePriceExport();

/// The registers of a QIF file after its account list, without the first
/// register's header ("" when there is none).
std::string qifRegisters(const std::string& qif);

/// The report entries between the opening messages and "Conversion finished.".
std::string reportBody(const std::string& report);

/// reportEntries without the first entry of a target other than the default,
/// the comment that names the target and its changes.
std::string entriesAfterTargetComment(const std::string& report);

/// Runs `command` through the shell; returns its exit code, stderr in `errText`.
int runCommand(const std::string& command, std::string* errText = nullptr);

/// The COMMENTs and ALERTs of a report, one word each in order: "A13" for
/// catalogue message 13 as an alert, "C@3" when it is followed by its line 3,
/// or the first line of a caller's text ("C:Category name changed.").
/// With `lines`, each catalogue entry carries its line: "A13@4".
std::string reportEntries(const std::string& report, bool lines = false);

/// For death tests: one run with the console view and these arguments
/// (after the program name).
void convertWithConsole(const std::vector<std::string>& args);

/// A one-line picture of a record:
/// "DATE=s:12/31/95 TOTAL=n:12.50 PAYEE=r:<ACCOUNTBUTTON>Checking".
std::string recDump(const rec& r);

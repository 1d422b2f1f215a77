// Owns the view interface the conversion uses (statistics grid, message boxes) and convWin.
// Per-run state: the grid's counts, cleared by updateStats(0, ...) at each run's start.
#pragma once

#include <array>
#include <string>

/// Button codes returned by MBox.
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

/// Message-box style values.
constexpr unsigned kMbOk = 0;
constexpr unsigned kMbYesNo = 4;
constexpr unsigned kMbIconStop = 16;
constexpr unsigned kMbIconQuestion = 32;
constexpr unsigned kMbIconExclamation = 48;
constexpr unsigned kMbIconInformation = 64;
/// The parts of a style: the buttons (kMbOk, kMbYesNo) and the icon.
constexpr unsigned kMbTypeMask = 0x0F;
constexpr unsigned kMbIconMask = 0xF0;

/// The caption of the program's own boxes, and its application name.
constexpr const char* kCaption = "Tarnwick";

/// The statistics grid: updateStats(kStatClear, ...) empties it; rows 1 to
/// kStatRowCount are the sections Options to Transactions.
constexpr int kStatClear = 0;
constexpr int kStatRowCount = 5;

/// Records, comments and alerts of one statistics row.
enum StatColumn : int { kStatRecords = 0, kStatComments = 1, kStatAlerts = 2, kStatColumns = 3 };
using StatRow = std::array<long, kStatColumns>;

class ConvWindow {
 public:
  virtual ~ConvWindow() = default;

  /// Section 0 clears the grid and stores zeros; 1 to 5 replace each count
  /// that is not negative and show the row; any other section does nothing.
  void updateStats(int section, long records, long comments, long alerts);
  /// The stored counts of a section 1 to 5 (zeros for any other).
  StatRow stats(int section) const;
  /// Whether a row's label is shown (it has reported since the last clear).
  bool rowShown(int section) const;

  /// A modal message box; returns the code of the button pressed.
  virtual int MBox(const std::string& text, const std::string& caption, unsigned style) = 0;
  /// The wait cursor around a run.
  virtual void beginWait() {}
  virtual void endWait() {}
  /// Shows the report after the closing question was answered Yes.
  virtual void showReport() {}
  /// Before the box of a stop for a failed open or write: the file and the
  /// system's reason ("cannot open 'PATH': REASON"). The box keeps its text.
  virtual void showFailure(const std::string& failure) { (void)failure; }

 protected:
  /// View hooks: empty all twenty grid texts; show one row's label and counts.
  virtual void clearGrid() {}
  virtual void showRow(int section, const StatRow& counts) { (void)section, (void)counts; }

 private:
  std::array<StatRow, kStatRowCount> rows_{};
  std::array<bool, kStatRowCount> shown_{};
};

/// The one dialog (or console stand-in) of the process.
extern ConvWindow* convWin;

/// The row label of a section 1 to 5 ("Options:" ...), empty otherwise.
const char* statRowLabel(int section);

/// A view for harnesses that run conversions unattended (the fuzzer, the
/// benchmark): every box is answered at once (No to a question, OK to the rest)
/// and nothing is shown.
class SilentView : public ConvWindow {
 public:
  int MBox(const std::string&, const std::string&, unsigned style) override {
    return (style & kMbTypeMask) == kMbYesNo ? kIdNo : kIdOk;
  }
};

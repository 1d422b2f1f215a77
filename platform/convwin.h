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

/// Records, comments and alerts of one statistics row.
using StatRow = std::array<long, 3>;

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

 protected:
  /// View hooks: empty all twenty grid texts; show one row's label and counts.
  virtual void clearGrid() {}
  virtual void showRow(int section, const StatRow& counts) { (void)section, (void)counts; }

 private:
  std::array<StatRow, 5> rows_{};
  std::array<bool, 5> shown_{};
};

/// The one dialog (or console stand-in) of the process.
extern ConvWindow* convWin;

/// The row label of a section 1 to 5 ("Options:" ...), empty otherwise.
const char* statRowLabel(int section);

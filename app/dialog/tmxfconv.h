// Owns the main dialog: the file names of a conversion, the four commands and the statistics
// grid. Per-run state: none of its own (the grid is cleared at each run's start).
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <array>
#include <functional>

#include "platform/convwin.h"

class QComboBox;
class QFontMetrics;
class QLabel;
class QPushButton;

/// Settings and result of the file-open dialog; kept for the dialog's life so
/// each File command opens on the previous choice.
struct TOpenData {
  QString filter = "Simply Money (*.mxf)";
  QString initialDir;  // empty: the current folder
  QString fileName;    // the chosen path
  long error = 0;      // non-zero when the dialog itself failed
};

/// The host's file-open dialog: 1 when a file was confirmed, else 0.
using FileOpenFn = std::function<int(QWidget* owner, TOpenData& data, const QString& title)>;
/// Starts the report viewer with the path (its bytes) as its one argument;
/// the result is above 32 on success, else 0 (out of memory), 2 (no such
/// program), 3 (its folder does not exist) or another error value.
using ViewerFn = std::function<int(const std::string& path)>;
/// Answers a message box in place of the user (for tests); null shows it.
using BoxAnswerFn = std::function<int(const QString& text, const QString& caption, unsigned style)>;

class TMXFConv : public QDialog, public ConvWindow {
 public:
  TMXFConv();
  ~TMXFConv() override;

  void CmFileOpen();
  /// The Convert command: one run; a fatal stop ends the run and leaves the
  /// dialog ready for another file.
  void mrphConvert();
  void mrphReport();
  [[noreturn]] void mrphExit();
  void UpdateDisplay();

  int MBox(const std::string& text, const std::string& caption, unsigned style) override;
  void beginWait() override;
  void endWait() override;
  void showReport() override { mrphReport(); }

  void setFileOpen(FileOpenFn fn) { fileOpen_ = std::move(fn); }
  void setViewer(ViewerFn fn) { viewer_ = std::move(fn); }
  void setBoxAnswer(BoxAnswerFn fn) { boxAnswer_ = std::move(fn); }
  const TOpenData& openData() const { return openData_; }
  /// The factor by which the template's layout grew so that every text fits.
  double layoutScale() const { return scale_; }

 protected:
  void clearGrid() override;
  void showRow(int section, const StatRow& counts) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* label(int id, int x, int y, int w, int h, const QString& text, Qt::Alignment align);
  QPushButton* button(int id, const QString& text, int x, int y, bool enabled);
  void chooseTarget(int index);
  QRect dlu(int x, int y, int w, int h) const;
  double fitScale(const QFontMetrics& fm) const;
  void repaintNow();
  void endStoppedRun();

  TOpenData openData_;
  FileOpenFn fileOpen_;
  ViewerFn viewer_;
  BoxAnswerFn boxAnswer_;
  // Dialog units: a quarter of the average character width, an eighth of its
  // height; the whole layout is scaled by scale_ so that every text fits.
  int baseX_ = 0, baseY_ = 0;
  double scale_ = 1.0;
  QPushButton *fileBtn_, *convertBtn_, *reportBtn_, *exitBtn_;
  QComboBox* forBox_;                                  // the program the QIF file is written for
  std::array<QLabel*, 3> fileLabels_{}, fileNames_{};  // MXF, QIF, report
  std::array<QLabel*, kStatRowCount> rowLabels_{};
  std::array<std::array<QLabel*, kStatColumns>, kStatRowCount> counts_{};
  QElapsedTimer sinceRepaint_;
  bool initialized_ = false;
};

/// The host's file-open dialog (a QFileDialog).
int hostFileOpen(QWidget* owner, TOpenData& data, const QString& title);
/// The report viewer: the program named by TARNWICK_VIEWER, else xdg-open.
std::string hostViewerProgram();
/// Starts the report viewer on the path.
int hostStartViewer(const std::string& path);

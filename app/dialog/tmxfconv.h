// Owns the main dialog: the file names of a conversion, the four commands and the statistics
// grid. Per-run state: none of its own (the grid is cleared at each run's start).
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/convwin.h"

class QComboBox;
class QFontMetrics;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

/// The button of a stop box that asks to open the report (beside OK).
constexpr int kIdOpenReport = 100;

/// Settings and result of the file-open dialog; kept for the dialog's life so
/// each File command opens on the previous choice.
struct TOpenData {
  QString filter = QCoreApplication::translate("TMXFConv", "MXF exports (*.mxf *.MXF)") + ";;" +
                   QCoreApplication::translate("TMXFConv", "All files (*)");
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
/// The host's folder dialog: the folder chosen, empty when cancelled.
using FolderFn = std::function<QString(QWidget* owner, const QString& start)>;
/// Answers a message box in place of the user (for tests); null shows it.
using BoxAnswerFn = std::function<int(const QString& text, const QString& caption, unsigned style)>;

class TMXFConv : public QDialog, public ConvWindow {
  Q_DECLARE_TR_FUNCTIONS(TMXFConv)

 public:
  TMXFConv();
  ~TMXFConv() override;

  void CmFileOpen();
  /// The Convert command: one run; a fatal stop ends the run and leaves the
  /// dialog ready for another file.
  void CmConvert();
  void mrphReport();
  [[noreturn]] void mrphExit();
  void UpdateDisplay();

  int MBox(const std::string& text, const std::string& caption, unsigned style) override;
  void beginWait() override;
  void endWait() override;
  void showReport() override { mrphReport(); }
  /// After start-up: a box that says what was wrong with the command line.
  void showCommandLineFault();
  /// Takes a file as the input, as the File command does; false (after the
  /// extension box) when it is no MXF export by its name or its content.
  bool chooseInput(const QString& path);
  /// Opens the folder of the last QIF file in the host's file manager.
  void openFolder();
  /// The import guide, with the report viewer.
  void showHelp();
  /// Ends the running conversion as a signal would.
  void cancelRun();
  bool running() const { return running_; }
  /// The recent inputs, newest first.
  QStringList recentFiles() const;

  void setFileOpen(FileOpenFn fn) { fileOpen_ = std::move(fn); }
  void setViewer(ViewerFn fn) { viewer_ = std::move(fn); }
  void setBoxAnswer(BoxAnswerFn fn) { boxAnswer_ = std::move(fn); }
  void setFolderChooser(FolderFn fn) { folderChooser_ = std::move(fn); }
  /// Opens a folder in the file manager (default: xdg-open); as ViewerFn.
  void setFolderOpener(ViewerFn fn) { folderOpener_ = std::move(fn); }
  /// Called while a run goes on, each time the progress is drawn (for tests).
  void setProgressHook(std::function<void()> fn) { progressHook_ = std::move(fn); }
  /// How often a run draws its progress (for tests: 0, at every count).
  void setRedrawInterval(int ms) { redrawMs_ = ms; }
  const TOpenData& openData() const { return openData_; }
  /// The factor by which the classic layout grew so that every text fits.
  double layoutScale() const { return scale_; }

 protected:
  void clearGrid() override;
  void showRow(int section, const StatRow& counts) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QLabel* label(int id, int x, int y, int w, int h, const QString& text, Qt::Alignment align);
  QPushButton* button(int id, const QString& text, int x, int y, bool enabled);
  void chooseTarget(int index);
  void chooseOutput(int index);
  void fillOutputBox();
  void rememberInput();
  void fillRecentMenu();
  void setRunning(bool running);
  void showResult(const QString& text, bool folder);
  void showFinished();
  QRect dlu(int x, int y, int w, int h) const;
  double fitScale(const QFontMetrics& fm) const;
  void repaintNow();
  void endStoppedRun();

  TOpenData openData_;
  FileOpenFn fileOpen_;
  ViewerFn viewer_;
  BoxAnswerFn boxAnswer_;
  FolderFn folderChooser_;
  ViewerFn folderOpener_;
  std::function<void()> progressHook_;
  // Dialog units: a quarter of the average character width, an eighth of its
  // height; the whole layout is scaled by scale_ so that every text fits.
  int baseX_ = 0, baseY_ = 0;
  double scale_ = 1.0;
  QPushButton *fileBtn_, *convertBtn_, *reportBtn_, *exitBtn_;
  QComboBox* forBox_;  // the program the QIF file is written for
  QComboBox* outBox_;  // where the outputs go
  QPushButton *helpBtn_, *openFolderBtn_, *cancelBtn_;
  QToolButton* recentBtn_;
  QFrame* resultFrame_;
  QLabel* resultText_;
  QProgressBar* progress_;
  std::array<QLabel*, 3> fileLabels_{}, fileNames_{};  // MXF, QIF, report
  std::array<QLabel*, kStatRowCount> rowLabels_{};
  std::array<std::array<QLabel*, kStatColumns>, kStatRowCount> counts_{};
  QElapsedTimer sinceRepaint_;
  bool initialized_ = false;
  bool running_ = false;
  bool closeAfterRun_ = false;
  bool openReportAfterStop_ = false;
  std::string stopText_;  // the box of the stop that ended the run
  std::string lastQif_;   // the QIF file of the last run that ended normally
  std::uint64_t inputSize_ = 0;
  int redrawMs_ = 100;  // ten times a second
};

/// The host's file-open dialog (a QFileDialog).
int hostFileOpen(QWidget* owner, TOpenData& data, const QString& title);
/// The output folder that the dialog remembers, when it still exists.
std::string savedOutputFolder();
/// Opens a folder in the desktop's file manager (xdg-open); as ViewerFn.
int hostOpenFolder(const std::string& folder);
/// The host's folder dialog.
QString hostChooseFolder(QWidget* owner, const QString& start);
/// True when the file is an MXF export by its content: its first text is the
/// "[OPTIONS]" header.
bool isMxfExport(const QString& path);
/// The import guide as installed (or beside the program in a build).
std::string hostImportGuide();
/// The report viewer: the program named by TARNWICK_VIEWER, else xdg-open.
std::string hostViewerProgram();
/// Starts the report viewer on the path.
int hostStartViewer(const std::string& path);

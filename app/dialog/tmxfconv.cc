#include "app/dialog/tmxfconv.h"

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/tarnwick.h"
#include "mxf/ch.h"
#include "platform/files.h"
#include "platform/process.h"
#include "record/record.h"
#include "report/merr.h"

namespace {

constexpr int kIdFile = 257, kIdConvert = 258, kIdReport = 259, kIdExit = 1;

// In the dialog a fatal stop ends the run, not the program. When the stop
// ends the process it has done its steps (report text, streams closed, box);
// for the length of a run that end unwinds to the Convert command instead,
// the one place that catches it. A signal that ended the run still ends the
// program.
constexpr int kStopExitCode = 1;
struct RunStopped {
  int code;
};
[[noreturn]] void endRun(int code) {
  if (code != kStopExitCode) {
    hostSetExitHook(nullptr);
    hostExit(code);
  }
  throw RunStopped{code};
}

// The statistics grid: row label, records, comments, alerts by section 1 to 5.
struct GridRow {
  int label, records, comments, alerts, y, labelWidth;
};
constexpr GridRow kGrid[kStatRowCount] = {
    {290, 289, 276, 272, 54, 29}, {291, 263, 277, 273, 62, 40}, {292, 288, 278, 274, 70, 29},
    {293, 281, 279, 275, 78, 38}, {294, 280, 264, 265, 86, 46},
};

// Where the dialog remembers the target between sessions.
constexpr const char* kTargetKey = "target";

QSettings settings() { return QSettings("Tarnwick", "Tarnwick"); }

// The texts that never change: the headers of the grid and of the file lines.
struct FixedText {
  int x, y, width;
  const char* text;
};
constexpr FixedText kFixedTexts[] = {{6, 43, 34, "Statistics"},
                                     {54, 43, 28, "Records"},
                                     {85, 43, 36, "Comments"},
                                     {126, 43, 20, "Alerts"},
                                     {7, 2, 20, "Files"}};

// The file lines: label id and width, the label's text when a name is set,
// name id, row.
struct FileLine {
  int label, labelWidth;
  const char* text;
  int name, y;
};
constexpr FileLine kFileLines[3] = {
    {295, 20, "MXF:", 260, 13}, {296, 16, "QIF:", 261, 21}, {297, 25, "Report:", 262, 29}};
constexpr int kNameX = 33, kNameWidth = 113;

// The count columns: records, comments, alerts.
struct Column {
  int x, width;
};
constexpr Column kColumns[kStatColumns] = {{54, 24}, {90, 25}, {124, 24}};
// The widest count a cell must show whole: more than a million transactions.
constexpr int kCountDigits = 7;
constexpr int kButtonWidth = 37;
constexpr int kForLabelWidth = 14, kForBoxWidth = 60;
// A title bar's icon and buttons, in lines of the title font.
constexpr int kTitleBarRoom = 6;

// Paths and texts of the core are bytes; shown here, they are decoded as the
// file system's names.
QString qs(const std::string& s) {
  return QFile::decodeName(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

}  // namespace

TMXFConv::TMXFConv()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      fileOpen_(hostFileOpen),
      viewer_(hostStartViewer) {
  setObjectName(kCaption);
  setWindowTitle("Tarnwick File Conversion Utility");
  // Dialog units as the layout below counts them, from two base units: the
  // mean width of the 52 letters, and the font's height.
  const QFontMetrics fm(font());
  const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  baseX_ = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
  baseY_ = fm.height();
  scale_ = fitScale(fm);

  fileBtn_ = button(kIdFile, "&File...", 167, 9, true);
  convertBtn_ = button(kIdConvert, "&Convert", 167, 32, false);
  reportBtn_ = button(kIdReport, "&Report...", 167, 55, false);
  exitBtn_ = button(kIdExit, "&Exit", 167, 78, true);
  for (int s = 0; s < kStatRowCount; ++s)
    rowLabels_[s] = label(kGrid[s].label, 6, kGrid[s].y, kGrid[s].labelWidth, 8, "", Qt::AlignLeft);
  for (const FixedText& t : kFixedTexts) label(-1, t.x, t.y, t.width, 8, t.text, Qt::AlignLeft);
  for (int i = 0; i < 3; ++i) {
    const FileLine& f = kFileLines[i];
    fileLabels_[i] = label(f.label, 6, f.y, f.labelWidth, 8, "", Qt::AlignLeft);
    fileNames_[i] = label(f.name, kNameX, f.y, kNameWidth, 8, "", Qt::AlignLeft);
  }
  for (int s = 0; s < kStatRowCount; ++s) {
    const int ids[kStatColumns] = {kGrid[s].records, kGrid[s].comments, kGrid[s].alerts};
    for (int c = 0; c < kStatColumns; ++c)
      counts_[s][c] =
          label(ids[c], kColumns[c].x, kGrid[s].y, kColumns[c].width, 8, "", Qt::AlignHCenter);
  }
  for (const QRect& r : {dlu(4, 52, 147, 45), dlu(4, 11, 147, 28)}) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet("QFrame { border: 1px solid black; background: transparent; }");
    frame->setGeometry(r);
    frame->lower();
  }
  // Below the template's controls: the program the QIF file is written for.
  QLabel* forLabel = label(-1, 6, 103, kForLabelWidth, 8, "F&or:", Qt::AlignLeft);
  forBox_ = new QComboBox(this);
  forLabel->setBuddy(forBox_);
  forBox_->setObjectName("forTarget");
  for (int t = 0; t < kTargetCount; ++t) forBox_->addItem(tgtName(static_cast<QifTarget>(t)));
  forBox_->setGeometry(dlu(22, 101, kForBoxWidth, 12));
  if (!forGiven) {
    QifTarget saved = kForQuicken;
    if (tgtParse(settings().value(kTargetKey).toString().toStdString(), &saved)) forTarget = saved;
  }
  forBox_->setCurrentIndex(forTarget);
  connect(forBox_, &QComboBox::currentIndexChanged, this, &TMXFConv::chooseTarget);
  setFixedSize(dlu(0, 0, 212, 117).size());

  connect(fileBtn_, &QPushButton::clicked, this, &TMXFConv::CmFileOpen);
  connect(convertBtn_, &QPushButton::clicked, this, &TMXFConv::mrphConvert);
  connect(reportBtn_, &QPushButton::clicked, this, &TMXFConv::mrphReport);
  connect(exitBtn_, &QPushButton::clicked, this, &TMXFConv::mrphExit);

  updateStats(kStatClear, 0, 0, 0);
  UpdateDisplay();
}

TMXFConv::~TMXFConv() = default;

QRect TMXFConv::dlu(int x, int y, int w, int h) const {
  const double sx = baseX_ * scale_ / 4, sy = baseY_ * scale_ / 8;
  const int left = qRound(x * sx), top = qRound(y * sy);
  return QRect(left, top, qRound((x + w) * sx) - left, qRound((y + h) * sy) - top);
}

double TMXFConv::fitScale(const QFontMetrics& fm) const {
  // The template was laid out for another system font. Every text must fit
  // its control with half a character to spare, a count cell must hold seven
  // digits (the columns lie apart), a button its caption inside its frame:
  // the whole layout grows, in both directions, by what the tightest control
  // needs.
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, fm.horizontalAdvance(QChar(c)));
  const int gap = (baseX_ + 1) / 2;
  double scale = 1.0;
  const auto fit = [&](int needed, int widthDlu) {
    scale = std::max(scale, needed * 4.0 / (widthDlu * baseX_));
  };
  for (const FixedText& t : kFixedTexts) fit(fm.horizontalAdvance(t.text) + gap, t.width);
  for (const FileLine& f : kFileLines) fit(fm.horizontalAdvance(f.text) + gap, f.labelWidth);
  for (int s = 0; s < kStatRowCount; ++s)
    fit(fm.horizontalAdvance(statRowLabel(s + 1)) + gap, kGrid[s].labelWidth);
  for (const Column& c : kColumns) fit(kCountDigits * digit, c.width);
  for (const char* caption : {"File...", "Convert", "Report...", "Exit"})
    fit(fm.horizontalAdvance(caption) + 2 * baseX_, kButtonWidth);
  fit(fm.horizontalAdvance("For:") + gap, kForLabelWidth);
  // The drop-down: the longest name beside its arrow and frame.
  for (int t = 0; t < kTargetCount; ++t)
    fit(fm.horizontalAdvance(tgtName(static_cast<QifTarget>(t))) + fm.height() + 2 * baseX_,
        kForBoxWidth);
  return scale;
}

QLabel* TMXFConv::label(int id, int x, int y, int w, int h, const QString& text,
                        Qt::Alignment align) {
  auto* l = new QLabel(text, this);
  if (id != -1) l->setObjectName(QString("ctl%1").arg(id));
  l->setAlignment(align | Qt::AlignVCenter);
  l->setGeometry(dlu(x, y, w, h));
  return l;
}

QPushButton* TMXFConv::button(int id, const QString& text, int x, int y, bool enabled) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(QString("ctl%1").arg(id));
  b->setGeometry(dlu(x, y, 37, 18));
  b->setEnabled(enabled);
  b->setAutoDefault(false);
  return b;
}

void TMXFConv::chooseTarget(int index) {
  if (index < 0 || index >= kTargetCount) return;
  forTarget = static_cast<QifTarget>(index);
  settings().setValue(kTargetKey, tgtWord(forTarget));
}

void TMXFConv::showEvent(QShowEvent* event) {
  if (!initialized_) {  // the window's creation
    initialized_ = true;
    UpdateDisplay();
  }
  QDialog::showEvent(event);
}

void TMXFConv::keyPressEvent(QKeyEvent* event) {
  // The main window of the program: Esc must not close it, as it would a dialog.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void TMXFConv::UpdateDisplay() {
  const std::string* bases[3] = {&mxfBase, &qifBase, &reportBase};
  const std::string* paths[3] = {&mxfFile, &qifFile, &reportFile};
  for (int i = 0; i < 3; ++i) {
    QLabel* name = fileNames_[i];
    const QString base = qs(*bases[i]);
    // A name too long for its line is cut in the middle, so that its
    // extension shows; the tooltip gives the folder and the whole path.
    name->setText(name->fontMetrics().elidedText(base, Qt::ElideMiddle, name->width()));
    QString tip;
    if (!base.isEmpty()) {
      const QFileInfo info(qs(*paths[i]));
      tip = "Folder: " + QDir::toNativeSeparators(info.absolutePath()) + "\n" +
            QDir::toNativeSeparators(info.absoluteFilePath());
    }
    name->setToolTip(tip);
    fileLabels_[i]->setText(base.isEmpty() ? "" : kFileLines[i].text);
  }
  convertBtn_->setEnabled(!mxfBase.empty());
  reportBtn_->setEnabled(!reportBase.empty());
}

void TMXFConv::CmFileOpen() {
  UpdateDisplay();
  for (;;) {
    if (fileOpen_(this, openData_, "File to Convert") == 1) {
      // This host's dialog keeps the name's letter case.
      if (QFileInfo(openData_.fileName).suffix().compare("mxf", Qt::CaseInsensitive) == 0) {
        mxfFile = QFile::encodeName(openData_.fileName).toStdString();
        adjustFiles(0);
        break;
      }
      MBox("Please select a file with a .mxf extension.", "File to Convert", kMbIconExclamation);
    } else {
      if (openData_.error != 0)
        MBox("GetOpenFileName returned Error #" + std::to_string(openData_.error), "WARNING",
             kMbIconStop);
      break;
    }
  }
  updateStats(kStatClear, 0, 0, 0);
  UpdateDisplay();
}

void TMXFConv::mrphConvert() {
  UpdateDisplay();
  hostSetExitHook(endRun);
  bool stopped = false;
  try {
    ::mrphConvert(true);
  } catch (const RunStopped&) {
    stopped = true;
  }
  hostSetExitHook(nullptr);
  if (stopped) endStoppedRun();
}

void TMXFConv::endStoppedRun() {
  // The stop wrote its report text, put the report in place, closed every
  // stream, removed the run's partial and temporary files and showed its box.
  // The next run starts as it would in a new process: runBegin starts every
  // module's run, and what a finished run hands on to the next (the stored
  // Options, the date order, the report section) is dropped too.
  chDone();
  recReset();
  // The signals go back to their actions (one noted meanwhile ends the
  // program now); the out-of-memory stop gave up its reserve and the
  // allocation handler.
  hostReleaseSignals();
  memInstallHandler();
  memHogReserve();
  // The grid keeps the counts as they stood; the dialog is ready again.
  endWait();
  UpdateDisplay();
}

void TMXFConv::mrphReport() {
  UpdateDisplay();
  // Absolute, so that a name such as -x.txt is never read as an option.
  const int result = viewer_(pfAbsolutePath(reportFile));
  if (result > 32) return;
  const char* caption = result == 0   ? "Out of memory"
                        : result == 2 ? "File not found"
                        : result == 3 ? "Path not found"
                                      : "Error in WinExec";
  MBox(hostViewerProgram(), caption, kMbOk);
}

void TMXFConv::mrphExit() {
  UpdateDisplay();
  ::mrphExit();
}

int TMXFConv::MBox(const std::string& text, const std::string& caption, unsigned style) {
  if (boxAnswer_) return boxAnswer_(qs(text), qs(caption), style);
  QMessageBox box(this);
  box.setWindowTitle(qs(caption));
  box.setText(qs(text));
  switch (style & kMbIconMask) {
    case kMbIconStop:
      box.setIcon(QMessageBox::Critical);
      break;
    case kMbIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case kMbIconExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case kMbIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  const bool yesNo = (style & kMbTypeMask) == kMbYesNo;
  box.setStandardButtons(yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  // A window manager cuts a title that is wider than its window ("F..."):
  // a spacer across the box makes it wide enough for the whole caption in a
  // bold title font, beside the title bar's icon and buttons. (The layout is
  // complete only now: the icon and the buttons rebuild it.)
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int width = fm.horizontalAdvance(qs(caption)) + kTitleBarRoom * fm.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  const int pressed = box.exec();
  if (yesNo) return pressed == QMessageBox::Yes ? kIdYes : kIdNo;
  return kIdOk;
}

void TMXFConv::beginWait() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  sinceRepaint_.start();
}

void TMXFConv::endWait() {
  repaintNow();
  QApplication::restoreOverrideCursor();
}

void TMXFConv::clearGrid() {
  for (int s = 0; s < kStatRowCount; ++s) {
    rowLabels_[s]->clear();
    for (QLabel* l : counts_[s]) l->clear();
  }
}

void TMXFConv::showRow(int section, const StatRow& counts) {
  rowLabels_[section - 1]->setText(statRowLabel(section));
  for (int c = 0; c < kStatColumns; ++c)
    counts_[section - 1][c]->setText(QString::number(counts[c]));
  // The run holds the UI thread: let the grid repaint a few times a second.
  if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= 200) repaintNow();
}

void TMXFConv::repaintNow() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  sinceRepaint_.start();
}

int hostFileOpen(QWidget* owner, TOpenData& data, const QString& title) {
  data.error = 0;
  const QString start = data.fileName.isEmpty() ? data.initialDir : data.fileName;
  const QString chosen = QFileDialog::getOpenFileName(owner, title, start, data.filter);
  if (chosen.isEmpty()) return 0;
  data.fileName = chosen;
  return 1;
}

std::string hostViewerProgram() {
  const char* program = std::getenv("TARNWICK_VIEWER");
  return program != nullptr && *program != '\0' ? program : "xdg-open";
}

int hostStartViewer(const std::string& path) {
  const std::string program = hostViewerProgram();
  const auto slash = program.rfind('/');
  if (slash != std::string::npos) {
    struct stat st {};
    const std::string dir = slash == 0 ? "/" : program.substr(0, slash);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  }
  const std::string found = hostFindProgram(program);
  if (found.empty()) return 2;
  // The path is one argument, its bytes as they are; no shell sees it.
  const int error = hostStartDetached(found, {path});
  return error == 0 ? 33 : error == ENOMEM ? 0 : error == ENOENT ? 2 : 1;
}

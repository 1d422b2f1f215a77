#include "app/dialog/tmxfconv.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include "app/tarnwick.h"

namespace {

constexpr int kIdFile = 257, kIdConvert = 258, kIdReport = 259, kIdExit = 1;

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

QString qs(const std::string& s) {
  return QString::fromLocal8Bit(s.data(), static_cast<int>(s.size()));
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

  fileBtn_ = button(kIdFile, "&File...", 167, 9, true);
  convertBtn_ = button(kIdConvert, "&Convert", 167, 32, false);
  reportBtn_ = button(kIdReport, "&Report...", 167, 55, false);
  exitBtn_ = button(kIdExit, "&Exit", 167, 78, true);
  for (int s = 0; s < kStatRowCount; ++s)
    rowLabels_[s] = label(kGrid[s].label, 6, kGrid[s].y, kGrid[s].labelWidth, 8, "", Qt::AlignLeft);
  label(-1, 6, 43, 34, 8, "Statistics", Qt::AlignLeft);
  label(-1, 54, 43, 28, 8, "Records", Qt::AlignLeft);
  label(-1, 85, 43, 36, 8, "Comments", Qt::AlignLeft);
  label(-1, 126, 43, 20, 8, "Alerts", Qt::AlignLeft);
  label(-1, 7, 2, 20, 8, "Files", Qt::AlignLeft);
  mxfLabel_ = label(295, 6, 13, 20, 8, "", Qt::AlignLeft);
  qifLabel_ = label(296, 6, 21, 16, 8, "", Qt::AlignLeft);
  repLabel_ = label(297, 6, 29, 25, 8, "", Qt::AlignLeft);
  mxfName_ = label(260, 33, 13, 113, 8, "", Qt::AlignLeft);
  qifName_ = label(261, 33, 21, 113, 8, "", Qt::AlignLeft);
  repName_ = label(262, 33, 29, 113, 8, "", Qt::AlignLeft);
  const int columns[kStatColumns][2] = {{54, 24}, {90, 25}, {124, 24}};
  for (int s = 0; s < kStatRowCount; ++s) {
    const int ids[kStatColumns] = {kGrid[s].records, kGrid[s].comments, kGrid[s].alerts};
    for (int c = 0; c < kStatColumns; ++c)
      counts_[s][c] =
          label(ids[c], columns[c][0], kGrid[s].y, columns[c][1], 8, "", Qt::AlignHCenter);
  }
  for (const QRect& r : {dlu(4, 52, 147, 45), dlu(4, 11, 147, 28)}) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet("QFrame { border: 1px solid black; background: transparent; }");
    frame->setGeometry(r);
    frame->lower();
  }
  // Below the template's controls: the program the QIF file is written for.
  QLabel* forLabel = label(-1, 6, 103, 14, 8, "F&or:", Qt::AlignLeft);
  forBox_ = new QComboBox(this);
  forLabel->setBuddy(forBox_);
  forBox_->setObjectName("forTarget");
  for (int t = 0; t < kTargetCount; ++t) forBox_->addItem(tgtName(static_cast<QifTarget>(t)));
  forBox_->setGeometry(dlu(22, 101, 60, 12));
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
  return QRect(x * baseX_ / 4, y * baseY_ / 8, w * baseX_ / 4, h * baseY_ / 8);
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
  mxfName_->setText(qs(mxfBase));
  qifName_->setText(qs(qifBase));
  repName_->setText(qs(reportBase));
  mxfLabel_->setText(mxfBase.empty() ? "" : "MXF:");
  qifLabel_->setText(qifBase.empty() ? "" : "QIF:");
  repLabel_->setText(reportBase.empty() ? "" : "Report:");
  convertBtn_->setEnabled(!mxfBase.empty());
  reportBtn_->setEnabled(!reportBase.empty());
}

void TMXFConv::CmFileOpen() {
  UpdateDisplay();
  for (;;) {
    if (fileOpen_(this, openData_, "File to Convert") == 1) {
      // This host's dialog keeps the name's letter case.
      if (QFileInfo(openData_.fileName).suffix().compare("mxf", Qt::CaseInsensitive) == 0) {
        mxfFile = openData_.fileName.toLocal8Bit().toStdString();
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
  ::mrphConvert(true);
}

void TMXFConv::mrphReport() {
  UpdateDisplay();
  const int result = viewer_(qs(reportFile));
  if (result > 32) return;
  const char* caption = result == 0   ? "Out of memory"
                        : result == 2 ? "File not found"
                        : result == 3 ? "Path not found"
                                      : "Error in WinExec";
  MBox("notepad.exe", caption, kMbOk);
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
  if ((style & kMbTypeMask) == kMbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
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

int hostStartViewer(const QString& path) {
  QString program = qEnvironmentVariable("TARNWICK_VIEWER");
  if (program.isEmpty()) program = "xdg-open";
  if (program.contains('/')) {
    const QFileInfo info(program);
    if (!info.dir().exists()) return 3;
    if (!info.isFile() || !info.isExecutable()) return 2;
  } else if (QStandardPaths::findExecutable(program).isEmpty()) {
    return 2;
  }
  // The path is one argument; no shell sees it.
  return QProcess::startDetached(program, {path}) ? 33 : 1;
}

#include "app/dialog/tmxfconv.h"

#include "app/dialog/coretexts.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "app/convert_main.h"
#include "app/lifecycle.h"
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
// Cancel ends the run as SIGINT does, and only the run.
constexpr int kStopExitCode = 1;
constexpr int kCancelExitCode = 128 + SIGINT;
bool cancelRequested = false;
struct RunStopped {
  int code;
};
[[noreturn]] void endRun(int code) {
  if (code != kStopExitCode && !(cancelRequested && code == kCancelExitCode)) {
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

// Where the dialog remembers its choices between sessions: the target, the
// output folder, the recent inputs.
constexpr const char* kTargetKey = "target";
constexpr const char* kOutputKey = "outputFolder";
constexpr const char* kRecentKey = "recentFiles";
constexpr int kRecentMax = 6;
// The output drop-down: beside the input, the chosen folder (when there is
// one), another folder.
constexpr int kOutBeside = 0;

QSettings settings() { return QSettings("Tarnwick", "Tarnwick"); }

// The texts that never change: the headers of the grid and of the file lines.
struct FixedText {
  int x, y, width;
  const char* text;
};
constexpr FixedText kFixedTexts[] = {{6, 43, 34, QT_TRANSLATE_NOOP("TMXFConv", "Statistics")},
                                     {54, 43, 28, QT_TRANSLATE_NOOP("TMXFConv", "Records")},
                                     {85, 43, 36, QT_TRANSLATE_NOOP("TMXFConv", "Comments")},
                                     {126, 43, 20, QT_TRANSLATE_NOOP("TMXFConv", "Alerts")},
                                     {7, 2, 20, QT_TRANSLATE_NOOP("TMXFConv", "Files")}};
// The grid's row labels, as statRowLabel gives them, and the names of the
// count cells for screen readers.
constexpr const char* kRowTexts[kStatRowCount] = {
    QT_TRANSLATE_NOOP("TMXFConv", "Options:"), QT_TRANSLATE_NOOP("TMXFConv", "Categories:"),
    QT_TRANSLATE_NOOP("TMXFConv", "Buttons:"), QT_TRANSLATE_NOOP("TMXFConv", "Securities:"),
    QT_TRANSLATE_NOOP("TMXFConv", "Transactions:")};
constexpr const char* kRowNames[kStatRowCount] = {
    QT_TRANSLATE_NOOP("TMXFConv", "Options"), QT_TRANSLATE_NOOP("TMXFConv", "Categories"),
    QT_TRANSLATE_NOOP("TMXFConv", "Accounts and payees"),
    QT_TRANSLATE_NOOP("TMXFConv", "Securities"), QT_TRANSLATE_NOOP("TMXFConv", "Transactions")};
constexpr const char* kColumnNames[kStatColumns] = {QT_TRANSLATE_NOOP("TMXFConv", "records"),
                                                    QT_TRANSLATE_NOOP("TMXFConv", "comments"),
                                                    QT_TRANSLATE_NOOP("TMXFConv", "alerts")};
constexpr int kButtonsRow = 3;

// The file lines: label id and width, the label's text when a name is set,
// name id, row.
struct FileLine {
  int label, labelWidth;
  const char* text;
  int name, y;
};
constexpr FileLine kFileLines[3] = {{295, 20, QT_TRANSLATE_NOOP("TMXFConv", "MXF:"), 260, 13},
                                    {296, 16, QT_TRANSLATE_NOOP("TMXFConv", "QIF:"), 261, 21},
                                    {297, 25, QT_TRANSLATE_NOOP("TMXFConv", "Report:"), 262, 29}};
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
constexpr int kOutLabelX = 86, kOutLabelWidth = 26, kOutBoxWidth = 52;
// Below the classic layout: the row of the two drop-downs, the result frame.
constexpr int kChoiceY = 101, kFrameY = 117, kFrameHeight = 36, kWindowHeight = 157;
constexpr int kSmallButtonHeight = 14;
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
      viewer_(hostStartViewer),
      folderChooser_(hostChooseFolder),
      folderOpener_(hostOpenFolder) {
  setObjectName(kCaption);
  setWindowTitle(tr("Tarnwick File Conversion Utility"));
  setAcceptDrops(true);
  // Dialog units as the layout below counts them, from two base units: the
  // mean width of the 52 letters, and the font's height.
  const QFontMetrics fm(font());
  const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  baseX_ = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
  baseY_ = fm.height();
  scale_ = fitScale(fm);

  fileBtn_ = button(kIdFile, tr("&File..."), 167, 9, true);
  convertBtn_ = button(kIdConvert, tr("&Convert"), 167, 32, false);
  reportBtn_ = button(kIdReport, tr("&Report..."), 167, 55, false);
  exitBtn_ = button(kIdExit, tr("&Exit"), 167, 78, true);
  for (int s = 0; s < kStatRowCount; ++s)
    rowLabels_[s] = label(kGrid[s].label, 6, kGrid[s].y, kGrid[s].labelWidth, 8, "", Qt::AlignLeft);
  rowLabels_[kButtonsRow - 1]->setToolTip(tr(kRowNames[kButtonsRow - 1]));
  for (const FixedText& t : kFixedTexts) label(-1, t.x, t.y, t.width, 8, tr(t.text), Qt::AlignLeft);
  for (int i = 0; i < 3; ++i) {
    const FileLine& f = kFileLines[i];
    fileLabels_[i] = label(f.label, 6, f.y, f.labelWidth, 8, "", Qt::AlignLeft);
    fileNames_[i] = label(f.name, kNameX, f.y, kNameWidth, 8, "", Qt::AlignLeft);
  }
  for (int s = 0; s < kStatRowCount; ++s) {
    const int ids[kStatColumns] = {kGrid[s].records, kGrid[s].comments, kGrid[s].alerts};
    for (int c = 0; c < kStatColumns; ++c) {
      counts_[s][c] =
          label(ids[c], kColumns[c].x, kGrid[s].y, kColumns[c].width, 8, "", Qt::AlignHCenter);
      counts_[s][c]->setAccessibleName(tr(kRowNames[s]) + " " + tr(kColumnNames[c]));
    }
  }
  for (const QRect& r : {dlu(4, 52, 147, 45), dlu(4, 11, 147, 28)}) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet(
        "QFrame { border: 1px solid palette(window-text); background: transparent; }");
    frame->setGeometry(r);
    frame->lower();
  }
  // The recent inputs, at the end of the input's line.
  recentBtn_ = new QToolButton(this);
  recentBtn_->setObjectName("recent");
  recentBtn_->setArrowType(Qt::DownArrow);
  recentBtn_->setAutoRaise(true);
  recentBtn_->setToolTip(tr("Recent files"));
  recentBtn_->setAccessibleName(tr("Recent files"));
  recentBtn_->setPopupMode(QToolButton::InstantPopup);
  recentBtn_->setMenu(new QMenu(recentBtn_));
  recentBtn_->setGeometry(dlu(kNameX + kNameWidth, 12, 5, 9));
  fillRecentMenu();

  // Below the classic layout's controls: the program the QIF file is written for,
  // and where the outputs go.
  QLabel* forLabel = label(-1, 6, kChoiceY + 2, kForLabelWidth, 8, tr("F&or:"), Qt::AlignLeft);
  forBox_ = new QComboBox(this);
  forLabel->setBuddy(forBox_);
  forBox_->setObjectName("forTarget");
  for (int t = 0; t < kTargetCount; ++t) forBox_->addItem(tgtName(static_cast<QifTarget>(t)));
  forBox_->setGeometry(dlu(22, kChoiceY, kForBoxWidth, 12));
  if (!forGiven) {
    QifTarget saved = kForQuicken;
    if (tgtParse(settings().value(kTargetKey).toString().toStdString(), &saved)) forTarget = saved;
  }
  forBox_->setCurrentIndex(forTarget);
  connect(forBox_, &QComboBox::currentIndexChanged, this, &TMXFConv::chooseTarget);
  QLabel* outLabel =
      label(-1, kOutLabelX, kChoiceY + 2, kOutLabelWidth, 8, tr("O&utput:"), Qt::AlignLeft);
  outBox_ = new QComboBox(this);
  outLabel->setBuddy(outBox_);
  outBox_->setObjectName("outputFolder");
  outBox_->setGeometry(dlu(kOutLabelX + kOutLabelWidth, kChoiceY, kOutBoxWidth, 12));
  const std::string saved = savedOutputFolder();
  if (saved != outputDir) {
    outputDir = saved;
    adjustFiles(0);  // the names of the input, in that folder
  }
  fillOutputBox();
  connect(outBox_, &QComboBox::activated, this, &TMXFConv::chooseOutput);
  helpBtn_ = new QPushButton(tr("&Help"), this);
  helpBtn_->setObjectName("help");
  helpBtn_->setAutoDefault(false);
  helpBtn_->setGeometry(dlu(167, kChoiceY, kButtonWidth, 12));
  helpBtn_->setToolTip(tr("How to import the QIF file into each program"));

  // The result of the last run, or the progress of the one that goes on.
  resultFrame_ = new QFrame(this);
  resultFrame_->setObjectName("result");
  resultFrame_->setFrameShape(QFrame::StyledPanel);
  resultFrame_->setGeometry(dlu(4, kFrameY, 204, kFrameHeight));
  resultText_ = new QLabel(this);
  resultText_->setObjectName("resultText");
  resultText_->setWordWrap(true);
  resultText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  resultText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  resultText_->setGeometry(dlu(7, kFrameY + 2, 157, kFrameHeight - 4));
  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  progress_->setRange(0, 1000);
  progress_->setAccessibleName(tr("Share of the MXF file read"));
  progress_->setGeometry(dlu(7, kFrameY + 13, 157, 10));
  progress_->hide();
  openFolderBtn_ = new QPushButton(tr("Open &folder"), this);
  openFolderBtn_->setObjectName("openFolder");
  openFolderBtn_->setAutoDefault(false);
  openFolderBtn_->setGeometry(dlu(167, kFrameY + 3, kButtonWidth, kSmallButtonHeight));
  openFolderBtn_->hide();
  cancelBtn_ = new QPushButton(tr("C&ancel"), this);
  cancelBtn_->setObjectName("cancel");
  cancelBtn_->setAutoDefault(false);
  cancelBtn_->setGeometry(dlu(167, kFrameY + 3, kButtonWidth, kSmallButtonHeight));
  cancelBtn_->hide();
  showResult(tr("Choose the MXF file with File..., then press Convert."), false);
  setFixedSize(dlu(0, 0, 212, kWindowHeight).size());

  connect(fileBtn_, &QPushButton::clicked, this, &TMXFConv::CmFileOpen);
  connect(convertBtn_, &QPushButton::clicked, this, &TMXFConv::CmConvert);
  connect(reportBtn_, &QPushButton::clicked, this, &TMXFConv::mrphReport);
  connect(exitBtn_, &QPushButton::clicked, this, &TMXFConv::mrphExit);
  connect(helpBtn_, &QPushButton::clicked, this, &TMXFConv::showHelp);
  connect(openFolderBtn_, &QPushButton::clicked, this, &TMXFConv::openFolder);
  connect(cancelBtn_, &QPushButton::clicked, this, &TMXFConv::cancelRun);

  const QString firstFolder = mxfFile.empty() ? settings().value("lastFolder").toString()
                                              : QFileInfo(qs(mxfFile)).absolutePath();
  openData_.initialDir = firstFolder;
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
  // The classic layout was made for another system font. Every text must fit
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
  const auto plain = [](const char* text) { return tr(text).remove('&'); };
  for (const FixedText& t : kFixedTexts) fit(fm.horizontalAdvance(tr(t.text)) + gap, t.width);
  for (const FileLine& f : kFileLines) fit(fm.horizontalAdvance(tr(f.text)) + gap, f.labelWidth);
  for (int s = 0; s < kStatRowCount; ++s)
    fit(fm.horizontalAdvance(tr(kRowTexts[s])) + gap, kGrid[s].labelWidth);
  for (const Column& c : kColumns) fit(kCountDigits * digit, c.width);
  for (const char* caption :
       {QT_TRANSLATE_NOOP("TMXFConv", "&File..."), QT_TRANSLATE_NOOP("TMXFConv", "&Convert"),
        QT_TRANSLATE_NOOP("TMXFConv", "&Report..."), QT_TRANSLATE_NOOP("TMXFConv", "&Exit"),
        QT_TRANSLATE_NOOP("TMXFConv", "&Help"), QT_TRANSLATE_NOOP("TMXFConv", "Open &folder"),
        QT_TRANSLATE_NOOP("TMXFConv", "C&ancel")})
    fit(fm.horizontalAdvance(plain(caption)) + 2 * baseX_, kButtonWidth);
  fit(fm.horizontalAdvance(plain("F&or:")) + gap, kForLabelWidth);
  fit(fm.horizontalAdvance(plain("O&utput:")) + gap, kOutLabelWidth);
  // The drop-downs: the longest name beside its arrow and frame.
  for (int t = 0; t < kTargetCount; ++t)
    fit(fm.horizontalAdvance(tgtName(static_cast<QifTarget>(t))) + fm.height() + 2 * baseX_,
        kForBoxWidth);
  fit(fm.horizontalAdvance(tr("Beside the input")) + fm.height() + 2 * baseX_, kOutBoxWidth);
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

void TMXFConv::fillOutputBox() {
  QSignalBlocker block(outBox_);
  outBox_->clear();
  outBox_->addItem(tr("Beside the input"));
  outBox_->setItemData(kOutBeside, tr("The outputs lie in the MXF file's folder"), Qt::ToolTipRole);
  if (!outputDir.empty()) {
    const QString dir = qs(outputDir);
    outBox_->addItem(QDir(dir).dirName().isEmpty() ? dir : QDir(dir).dirName(), dir);
    outBox_->setItemData(1, QDir::toNativeSeparators(dir), Qt::ToolTipRole);
  }
  outBox_->addItem(tr("Other folder..."));
  outBox_->setCurrentIndex(outputDir.empty() ? kOutBeside : 1);
  outBox_->setToolTip(
      outputDir.empty() ? tr("The outputs lie beside the MXF file")
                        : tr("The outputs lie in %1").arg(QDir::toNativeSeparators(qs(outputDir))));
}

void TMXFConv::chooseOutput(int index) {
  const int other = outBox_->count() - 1;
  if (index == other) {
    const QString start = outputDir.empty() ? QFileInfo(qs(mxfFile)).absolutePath() : qs(outputDir);
    const QString chosen = folderChooser_(this, start);
    if (!chosen.isEmpty()) outputDir = QFile::encodeName(QDir::cleanPath(chosen)).toStdString();
  } else if (index == kOutBeside) {
    outputDir.clear();
  }
  settings().setValue(kOutputKey, qs(outputDir));
  fillOutputBox();
  adjustFiles(0);
  UpdateDisplay();
}

std::string savedOutputFolder() {
  const QString dir = settings().value(kOutputKey).toString();
  return !dir.isEmpty() && QFileInfo(dir).isDir() ? QFile::encodeName(dir).toStdString()
                                                  : std::string();
}

QStringList TMXFConv::recentFiles() const { return settings().value(kRecentKey).toStringList(); }

void TMXFConv::rememberInput() {
  const QString path = QFileInfo(qs(mxfFile)).absoluteFilePath();
  QStringList recent = recentFiles();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentMax) recent.removeLast();
  QSettings store = settings();
  store.setValue(kRecentKey, recent);
  store.setValue("lastFolder", QFileInfo(path).absolutePath());
  fillRecentMenu();
}

void TMXFConv::fillRecentMenu() {
  QMenu* menu = recentBtn_->menu();
  menu->clear();
  for (const QString& path : recentFiles()) {
    QAction* action = menu->addAction(QDir::toNativeSeparators(path));
    connect(action, &QAction::triggered, this, [this, path] {
      if (chooseInput(path)) {
        updateStats(kStatClear, 0, 0, 0);
        UpdateDisplay();
      }
    });
  }
  recentBtn_->setEnabled(!menu->isEmpty() && !running_);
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

void TMXFConv::closeEvent(QCloseEvent* event) {
  if (!running_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  if (MBox(tr("A conversion is running. Stop it?").toStdString(), kCaption,
           kMbYesNo | kMbIconQuestion) == kIdYes) {
    closeAfterRun_ = true;
    cancelRun();
  }
}

namespace {
// The one local file of a drag, or an empty text.
QString droppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}
}  // namespace

void TMXFConv::dragEnterEvent(QDragEnterEvent* event) {
  if (!running_ && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMXFConv::dropEvent(QDropEvent* event) {
  const QString path = droppedFile(event->mimeData());
  if (running_ || path.isEmpty()) return;
  event->acceptProposedAction();
  chooseInput(path);
  updateStats(kStatClear, 0, 0, 0);
  UpdateDisplay();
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
      tip = tr("Folder: ") + QDir::toNativeSeparators(info.absolutePath()) + "\n" +
            QDir::toNativeSeparators(info.absoluteFilePath());
    }
    name->setToolTip(tip);
    fileLabels_[i]->setText(base.isEmpty() ? "" : tr(kFileLines[i].text));
  }
  const bool idle = !running_;
  convertBtn_->setEnabled(idle && !mxfBase.empty());
  // Enter converts once an input is chosen.
  convertBtn_->setDefault(idle && !mxfBase.empty());
  // The report of the input shown, once a run has written it.
  reportBtn_->setEnabled(idle && !reportBase.empty() && QFileInfo(qs(reportFile)).isFile());
}

bool TMXFConv::chooseInput(const QString& path) {
  // This host's dialog keeps the name's letter case; an export of another
  // name is known by its header.
  if (QFileInfo(path).suffix().compare("mxf", Qt::CaseInsensitive) != 0 && !isMxfExport(path)) {
    MBox(tr("Please select a file with a .mxf extension.").toStdString(),
         tr("File to Convert").toStdString(), kMbIconExclamation);
    return false;
  }
  mxfFile = QFile::encodeName(path).toStdString();
  adjustFiles(0);
  rememberInput();
  showResult(tr("Press Convert to convert %1.").arg(qs(mxfBase)), false);
  return true;
}

void TMXFConv::CmFileOpen() {
  UpdateDisplay();
  for (;;) {
    if (fileOpen_(this, openData_, tr("File to Convert")) == 1) {
      if (chooseInput(openData_.fileName)) break;
    } else {
      if (openData_.error != 0)
        // The words this box has always shown, kept as users know them; the
        // code after them tells the failure.
        MBox(tr("GetOpenFileName returned Error #%1").arg(openData_.error).toStdString(),
             tr("WARNING").toStdString(), kMbIconStop);
      break;
    }
  }
  updateStats(kStatClear, 0, 0, 0);
  UpdateDisplay();
}

void TMXFConv::setRunning(bool running) {
  running_ = running;
  for (QWidget* w : std::initializer_list<QWidget*>{fileBtn_, exitBtn_, forBox_, outBox_, helpBtn_})
    w->setEnabled(!running);
  recentBtn_->setEnabled(!running && !recentBtn_->menu()->isEmpty());
  openFolderBtn_->hide();
  cancelBtn_->setVisible(running);
  cancelBtn_->setEnabled(running);
  progress_->setVisible(running);
  progress_->setValue(0);
  UpdateDisplay();
}

void TMXFConv::showResult(const QString& text, bool folder) {
  resultText_->setText(text);
  openFolderBtn_->setVisible(folder);
}

void TMXFConv::showFinished() {
  lastQif_ = qifFile;
  const QString path = QDir::toNativeSeparators(QFileInfo(qs(qifFile)).absoluteFilePath());
  const QFontMetrics fm(resultText_->font());
  const QString shown = fm.elidedText(
      path, Qt::ElideMiddle, resultText_->width() - fm.horizontalAdvance(tr("QIF file: ")));
  QString text = tr("QIF file: %1").arg(shown) + "\n";
  // GnuCash's prices go beside the QIF file, for its CSV price import.
  if (!priceCsvFile.empty() && QFileInfo(qs(priceCsvFile)).isFile())
    text += tr("Prices for %1: %2")
                .arg(tgtName(forTarget))
                .arg(QFileInfo(qs(priceCsvFile)).fileName()) +
            "\n";
  text += tr("For %1, alerts: %2").arg(tgtName(forTarget)).arg(err.totalAlerts()) + "\n" +
          QCoreApplication::translate("Import", tarnwickImportHint(forTarget));
  showResult(text, true);
  resultText_->setToolTip(path);
}

void TMXFConv::CmConvert() {
  UpdateDisplay();
  if (mxfBase.empty() || running_) return;
  struct stat st {};
  inputSize_ = stat(mxfFile.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                   ? static_cast<std::uint64_t>(st.st_size)
                   : 0;
  rememberInput();  // also an input named on the command line
  resultText_->setText(tr("Converting %1...").arg(qs(mxfBase)));
  resultText_->setToolTip({});
  stopText_.clear();
  openReportAfterStop_ = false;
  cancelRequested = false;
  setRunning(true);
  bool stopped = false;
  int code = 0;
  try {
    const HostExitHookGuard stopEndsTheRun(endRun);
    ::mrphConvert(true);
  } catch (const RunStopped& stop) {
    stopped = true;
    code = stop.code;
  }
  setRunning(false);
  if (stopped) {
    endStoppedRun();
    const bool cancelled = code == kCancelExitCode;
    QString text = cancelled ? tr("The run was cancelled: no QIF file was written, and earlier "
                                  "outputs are as they were.")
                             : tr("The run stopped: no QIF file was written.");
    if (!cancelled && !stopText_.empty()) text += "\n" + qs(stopText_).section('\n', 0, 0);
    if (QFileInfo(qs(reportFile)).isFile())
      text +=
          "\n" + tr("The report tells what was read: %1")
                     .arg(QDir::toNativeSeparators(QFileInfo(qs(reportFile)).absoluteFilePath()));
    showResult(text, false);
    if (openReportAfterStop_ && QFileInfo(qs(reportFile)).isFile()) mrphReport();
  } else {
    showFinished();
  }
  cancelRequested = false;
  UpdateDisplay();
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    close();
  }
}

void TMXFConv::cancelRun() {
  if (!running_) return;
  cancelRequested = true;
  hostRequestInterrupt();
  cancelBtn_->setEnabled(false);
  resultText_->setText(tr("Stopping..."));
}

void TMXFConv::endStoppedRun() {
  // The stop wrote its report text, put the report in place, closed every
  // stream, removed the run's partial and temporary files and showed its box.
  // The next run starts as it would in a new process: every module ends
  // here and begins with the next run, and what a finished run hands on to the
  // next (the stored Options, the date order, the report section) is dropped too.
  lifeEnd();
  recReset();
  // The signals go back to their actions (one noted meanwhile ends the
  // program now; a Cancel raises nothing); the out-of-memory stop gave up
  // its reserve and the allocation handler.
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
  const QString caption = result == 0   ? tr("Out of memory")
                          : result == 2 ? tr("File not found")
                          : result == 3 ? tr("Path not found")
                                        : tr("Error in WinExec");  // the caption it has always had
  const std::string viewer = hostViewerProgram();
  MBox(viewer + "\n\n" +
           tr("This program could not be started to show the report. To use another one, set "
              "TARNWICK_VIEWER to its name.")
               .toStdString(),
       caption.toStdString(), kMbOk);
}

void TMXFConv::openFolder() {
  if (lastQif_.empty()) return;
  const std::string folder =
      pfAbsolutePath(QFile::encodeName(QFileInfo(qs(lastQif_)).absolutePath()).toStdString());
  if (folderOpener_(folder) > 32) return;
  MBox(tr("The file manager could not be started with xdg-open. The QIF file lies in %1.")
           .arg(qs(folder))
           .toStdString(),
       kCaption, kMbIconExclamation);
}

void TMXFConv::showHelp() {
  const std::string guide = hostImportGuide();
  if (!guide.empty() && viewer_(guide) > 32) return;
  MBox(tr("The import guide could not be shown. It is installed as "
          "/usr/share/doc/tarnwick/IMPORTING.md; tarnwick(1) points to it too.")
           .toStdString(),
       kCaption, kMbIconExclamation);
}

void TMXFConv::showCommandLineFault() {
  if (cmdLineOK) return;
  MBox(tr("The command line is not valid: %1.\n\nThe names given before the fault are used. "
          "'tarnwick --help' lists the options.")
           .arg(qs(cmdLineFault))
           .toStdString(),
       kCaption, kMbIconExclamation);
}

void TMXFConv::mrphExit() {
  UpdateDisplay();
  ::mrphExit();
}

int TMXFConv::MBox(const std::string& text, const std::string& caption, unsigned style) {
  // A stop during a run: the box offers the report that the stop puts in place.
  const bool stop = running_ && caption == kCaption && (style & kMbIconMask) == kMbIconStop;
  if (stop) stopText_ = text;
  const bool offerReport = stop && !reportFile.empty() &&
                           QFileInfo(QFileInfo(qs(reportFile)).absolutePath()).isWritable();
  if (boxAnswer_) {
    const int answer = boxAnswer_(qs(text), qs(caption), style);
    if (offerReport && answer == kIdOpenReport) openReportAfterStop_ = true;
    return answer == kIdOpenReport ? kIdOk : answer;
  }
  QMessageBox box(this);
  box.setWindowTitle(trCore(caption));
  box.setText(trCore(text));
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
  QPushButton* openReport =
      offerReport ? box.addButton(tr("Open &report"), QMessageBox::ActionRole) : nullptr;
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
  if (openReport != nullptr && box.clickedButton() == openReport) openReportAfterStop_ = true;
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
  rowLabels_[section - 1]->setText(tr(kRowTexts[section - 1]));
  for (int c = 0; c < kStatColumns; ++c)
    counts_[section - 1][c]->setText(QString::number(counts[c]));
  // The run holds the UI thread: the grid and the progress are drawn, and
  // Cancel is heard, ten times a second.
  if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= redrawMs_) repaintNow();
}

void TMXFConv::repaintNow() {
  if (running_ && inputSize_ > 0) {
    const long long got = chBytesRead();
    const std::uint64_t read = std::min(got > 0 ? static_cast<std::uint64_t>(got) : 0, inputSize_);
    progress_->setValue(static_cast<int>(read * 1000 / inputSize_));
  }
  if (running_ && progressHook_) progressHook_();
  // Only Cancel and the window's close take input during a run: the other
  // controls are disabled.
  QCoreApplication::processEvents(running_ ? QEventLoop::AllEvents
                                           : QEventLoop::ExcludeUserInputEvents);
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

int hostOpenFolder(const std::string& folder) {
  // The file manager is the desktop's, whatever program shows the report.
  const std::string found = hostFindProgram("xdg-open");
  if (found.empty()) return 2;
  return hostStartDetached(found, {folder}) == 0 ? 33 : 1;
}

QString hostChooseFolder(QWidget* owner, const QString& start) {
  return QFileDialog::getExistingDirectory(owner, TMXFConv::tr("Output folder"), start);
}

bool isMxfExport(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray head = file.read(4096);
  if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
  return head.trimmed().startsWith("[OPTIONS]");
}

std::string hostImportGuide() {
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& candidate :
       {dir + "/IMPORTING.md", dir + "/../share/doc/tarnwick/IMPORTING.md",
        QString("/usr/share/doc/tarnwick/IMPORTING.md")})
    if (QFileInfo(candidate).isFile())
      return QFile::encodeName(QFileInfo(candidate).absoluteFilePath()).toStdString();
  return {};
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

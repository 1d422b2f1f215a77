/*
 * Builds the main dialog, publishes it through the global convWin, gives it an icon painted in
 * code and applies a style sheet to the whole application. InitMainWindow picks the folder to take
 * the style file from; setUp3dControls then compares that file with the per-user copy, refreshes
 * the copy where needed and hands one of the two paths to enableCtl3d. Paths travel as local 8-bit
 * strings and become QString only for Qt calls.
 */
#include "app/dialog/tmxfconvapp.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <cstdio>

#include "app/dialog/tmxfconv.h"
#include "platform/convwin.h"
#include "platform/files.h"

TMXFConvApp::TMXFConvApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(kCaption);
}

// The body runs before dialog_ is destroyed, so convWin is already null while the dialog is torn
// down.
TMXFConvApp::~TMXFConvApp() { convWin = nullptr; }

void TMXFConvApp::InitMainWindow() {
  dialog_ = std::make_unique<TMXFConv>();
  convWin = dialog_.get();
  const QIcon icon = tarnwickIcon();
  setWindowIcon(icon);
  dialog_->setWindowIcon(icon);
  const std::string programDir = applicationDirPath().toLocal8Bit().toStdString();
  // Installed, the style file lies in the data folder rather than beside the program.
  std::string source = programDir;
  if (!QFile::exists(QString::fromStdString(programDir + "/" + kStyleFileName)))
    source = programDir + "/../share/tarnwick";
  setUp3dControls(hostSystemDirectory(), source);
  dialog_->show();
  dialog_->showCommandLineFault();
}

QIcon tarnwickIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(drawTarnwickIcon(size)));
  return icon;
}

QImage drawTarnwickIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // All coordinates below are on a 64-unit grid. At size 16 the scale is 0.25, so the page, 36
  // units wide, covers 9 pixels.
  p.scale(size / 64.0, size / 64.0);
  // A ledger page with ruled lines, and an arrow carrying it onwards.
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(250, 246, 224));
  p.drawRect(QRectF(6, 4, 36, 50));
  p.setPen(QPen(QColor(60, 110, 170), 2));
  // Draws four lines, at y = 14, 22, 30 and 38; the next step, 46, is past the limit.
  for (int y = 14; y <= 44; y += 8) p.drawLine(QLineF(11, y, 37, y));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 140, 60));
  const QPointF arrow[] = {{30, 34}, {46, 34}, {46, 26}, {60, 42}, {46, 58}, {46, 50}, {30, 50}};
  p.drawPolygon(arrow, 7);
  return image;
}

std::string hostSystemDirectory() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return dir.toLocal8Bit().toStdString();
}

int myCopyFile(const std::string& source, const std::string& target) {
  const FilePtr in(std::fopen(source.c_str(), "rb"));
  if (!in) return 0;
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (out == nullptr) return 0;
  const bool copied = pfCopyFile(in.get(), out) == PfCopy::kOk;
  // fclose comes first so that it runs even after a failed copy. Its result counts because
  // buffered data may be written only at the close.
  return std::fclose(out) == 0 && copied ? 1 : 0;
}

bool enableCtl3d(const std::string& path) {
  QFile file(QString::fromLocal8Bit(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) return false;
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
  return true;
}

namespace {

// The whole of a small file; false when it cannot be read.
bool readSmallFile(const std::string& path, std::string& text) {
  const FilePtr fp(std::fopen(path.c_str(), "rb"));
  if (!fp) return false;
  text.clear();
  char buffer[1024];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, fp.get())) > 0) text.append(buffer, n);
  // fread returns 0 both at the end and on an error, and ferror tells them apart; an empty file
  // therefore succeeds with empty text.
  return std::ferror(fp.get()) == 0;
}

}  // namespace

bool setUp3dControls(const std::string& systemDir, const std::string& programDir) {
  std::string sysPath = systemDir;
  if (!sysPath.empty() && sysPath.back() == '/') sysPath.pop_back();
  sysPath += std::string("/") + kStyleFileName;
  const std::string ownPath = programDir + "/" + kStyleFileName;
  std::string own, kept;
  const bool haveOwn = readSmallFile(ownPath, own);
  if (readSmallFile(sysPath, kept)) {
    if (!haveOwn || kept == own) return enableCtl3d(sysPath);
    // A copy left by an earlier version: replace it; if that fails, the
    // installed style still applies.
    return myCopyFile(ownPath, sysPath) == 1 ? enableCtl3d(sysPath) : enableCtl3d(ownPath);
  }
  if (!haveOwn) return false;
  // fopen creates no folders, so the per-user one must exist before the copy.
  QDir().mkpath(QString::fromLocal8Bit(systemDir.c_str()));
  if (myCopyFile(ownPath, sysPath) != 1) return false;
  return enableCtl3d(sysPath);
}

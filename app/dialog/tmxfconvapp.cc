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
  p.scale(size / 64.0, size / 64.0);
  // A ledger page with ruled lines, and an arrow carrying it onwards.
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(250, 246, 224));
  p.drawRect(QRectF(6, 4, 36, 50));
  p.setPen(QPen(QColor(60, 110, 170), 2));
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
  return std::fclose(out) == 0 && copied ? 1 : 0;
}

bool enableCtl3d(const std::string& path) {
  QFile file(QString::fromLocal8Bit(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) return false;
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
  return true;
}

bool setUp3dControls(const std::string& systemDir, const std::string& programDir) {
  std::string sysPath = systemDir;
  if (!sysPath.empty() && sysPath.back() == '/') sysPath.pop_back();
  sysPath += std::string("/") + kStyleFileName;
  if (FilePtr(std::fopen(sysPath.c_str(), "r"))) return enableCtl3d(sysPath);
  const std::string ownPath = programDir + "/" + kStyleFileName;
  if (!FilePtr(std::fopen(ownPath.c_str(), "r"))) return false;
  QDir().mkpath(QString::fromLocal8Bit(systemDir.c_str()));
  if (myCopyFile(ownPath, sysPath) != 1) return false;
  return enableCtl3d(sysPath);
}

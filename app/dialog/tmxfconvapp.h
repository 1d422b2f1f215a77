// Owns the application: the main window and the 3-D look of the controls.
// Per-run state: none.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <memory>
#include <string>

class TMXFConv;

class TMXFConvApp : public QApplication {
 public:
  TMXFConvApp(int& argc, char** argv);
  ~TMXFConvApp() override;
  /// Creates the dialog (convWin), shows it and sets up the 3-D look.
  void InitMainWindow();

 private:
  std::unique_ptr<TMXFConv> dialog_;
};

/// The application's icon, drawn at several sizes.
QIcon tarnwickIcon();
QImage drawTarnwickIcon(int size);

/// The file that gives the controls their raised 3-D look.
constexpr const char* kStyleFileName = "tarnwick3d.qss";
/// The per-user folder that stands for the system directory.
std::string hostSystemDirectory();
/// Copies a file in 1024-byte blocks; 1 on success, 0 on any failure.
int myCopyFile(const std::string& source, const std::string& target);
/// Switches the 3-D look on from the style file; true when it could be read.
bool enableCtl3d(const std::string& path);
/// Uses the style file of the per-user folder, copied there from the
/// program's folder when it is missing or differs from that one (an upgrade
/// brings a new style); without any, plain controls. True when the 3-D look
/// is on.
bool setUp3dControls(const std::string& systemDir, const std::string& programDir);

#include "app/convert_main.h"
#include "app/dialog/tmxfconvapp.h"
#include "app/tarnwick.h"

int main(int argc, char** argv) {
  // Before the application object: these need no display.
  if (tarnwickPrintInfo(argc, argv)) return 0;
  tarnwickStartUp();
  scanCmdLine(argc, argv);
  TMXFConvApp app(argc, argv);
  app.InitMainWindow();
  return app.exec();
}

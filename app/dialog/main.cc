#include "app/convert_main.h"
#include "app/dialog/tmxfconv.h"
#include "app/dialog/tmxfconvapp.h"
#include "app/tarnwick.h"

int main(int argc, char** argv) {
  // Before the application object: these need no display.
  if (tarnwickPrintInfo(argc, argv)) return 0;
  tarnwickStartUp();
  // The remembered output folder first: names given on the command line stay as typed.
  outputDir = savedOutputFolder();
  tarnwickReadArgs(argc, argv, nullptr);
  TMXFConvApp app(argc, argv);
  app.InitMainWindow();
  return app.exec();
}

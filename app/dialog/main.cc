#include <cstdio>
#include <cstring>

#include "app/convert_main.h"
#include "app/dialog/tmxfconvapp.h"
#include "app/tarnwick.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(tarnwickUsage(), stdout);
      return 0;
    }
  }
  tarnwickStartUp();
  scanCmdLine(argc, argv);
  TMXFConvApp app(argc, argv);
  app.InitMainWindow();
  return app.exec();
}

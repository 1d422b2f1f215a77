// Writes the application's icon as PNG files of the theme's sizes:
// OUTDIR/NxN/apps/tarnwick.png.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "app/dialog/tmxfconvapp.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tarnwick-icons OUTDIR\n", stderr);
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString dir = QString("%1/%2x%2/apps").arg(argv[1]).arg(size);
    if (!QDir().mkpath(dir) || !drawTarnwickIcon(size).save(dir + "/tarnwick.png")) {
      std::fprintf(stderr, "tarnwick-icons: cannot write %s\n", qPrintable(dir));
      return 1;
    }
  }
  return 0;
}

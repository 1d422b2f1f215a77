#!/usr/bin/env bash
# Installs everything Tarnwick needs to build, test and run (Debian 12, as root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Finance::QIF reads every whole-run QIF file back (tests/qifcheck.pl). The package tests:
# lintian, AppStream, the MIME database as xdg-mime and gio read it, bash and zsh;
# Qt's lupdate for the check of the translation source file.
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev qt6-base-dev
          libbenchmark-dev xvfb xauth libfinance-qif-perl desktop-file-utils dpkg-dev file
          python3
          lintian appstream xdg-utils shared-mime-info libglib2.0-bin libfile-mimeinfo-perl
          bash-completion zsh qt6-l10n-tools)
# The programs of the real-reader tests, only where the reader harness lies beside the
# repository (without it those tests are skipped): Skrooge (skroogeconvert) and GnuCash's
# importer (run by Guile) without their recommended extras; HomeBank and KMyMoney, whose
# import assistants the harness drives under Xvfb with a window manager, X test input and
# the accessibility bus, as the harness's README installs them.
plain_readers=(skrooge gnucash
               xvfb openbox xdotool x11-utils imagemagick dbus at-spi2-core python3-pyatspi
               fonts-dejavu-core)
gui_readers=(homebank kmymoney)
if [ -f "$root/../shared/readers/check_qif.py" ]; then
  packages+=("${plain_readers[@]}")
else
  gui_readers=()
  echo "install-deps: no reader harness at $root/../shared/readers: the QIF readers" \
       "(GnuCash, Skrooge, HomeBank, KMyMoney) are not installed"
fi
missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t plain < <(missing "${packages[@]}")
mapfile -t gui < <(missing "${gui_readers[@]}")
if [ ${#plain[@]} -gt 0 ] || [ ${#gui[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  [ ${#plain[@]} -eq 0 ] || apt-get install -y -qq --no-install-recommends "${plain[@]}"
  [ ${#gui[@]} -eq 0 ] || apt-get install -y -qq "${gui[@]}"
fi

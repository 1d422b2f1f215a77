#!/usr/bin/env bash
# Installs everything Tarnwick needs to build, test and run (Debian 12, as root).
set -euo pipefail
# The QIF readers of the real-reader tests: Finance::QIF, Skrooge (skroogeconvert) and
# GnuCash's own importer (run by Guile), all without their recommended extras. The package
# tests: lintian, AppStream, the MIME database as xdg-mime and gio read it, bash and zsh;
# Qt's lupdate for the check of the translation template.
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev qt6-base-dev
          libbenchmark-dev xvfb xauth libfinance-qif-perl desktop-file-utils dpkg-dev file
          python3 skrooge gnucash
          lintian appstream xdg-utils shared-mime-info libglib2.0-bin libfile-mimeinfo-perl
          bash-completion zsh qt6-l10n-tools)
# KMyMoney's QIF import, driven under Xvfb through its accessibility tree by the reader harness.
packages+=(kmymoney openbox xdotool x11-utils imagemagick dbus at-spi2-core python3-pyatspi
           fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

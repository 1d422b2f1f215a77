#!/bin/bash
# Installs into a scratch prefix and converts an example with the installed
# program; builds the Debian package and checks its contents and dependencies;
# validates the desktop entry.
set -euo pipefail
build=$1 source=$2 version=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cmake --install "$build" --prefix "$dir/prefix" >/dev/null
cp "$source/examples/household.mxf" "$dir/"
"$dir/prefix/bin/tarnwick-convert" -I"$dir/household.mxf" >/dev/null 2>&1
grep -q '^Conversion finished\.$' "$dir/report.txt"
cmp "$dir/household.qif" "$source/tests/data/examples/household.qif"
"$dir/prefix/bin/tarnwick" --help | grep -q '^Usage: '
for f in share/tarnwick/tarnwick3d.qss share/applications/tarnwick.desktop \
         share/mime/packages/tarnwick.xml share/icons/hicolor/scalable/apps/tarnwick.svg \
         share/icons/hicolor/48x48/apps/tarnwick.png share/man/man1/tarnwick.1 \
         share/man/man1/tarnwick-convert.1; do
  [ -s "$dir/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
echo "installed into a scratch prefix; the installed tarnwick-convert converts the example"

desktop-file-validate "$source/data/tarnwick.desktop"
echo "desktop entry valid"

(cd "$build" && cpack -G DEB -B "$dir/package" >/dev/null)
deb=$(ls "$dir"/package/tarnwick_*_amd64.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/tarnwick ./usr/bin/tarnwick-convert ./usr/share/applications/tarnwick.desktop \
         ./usr/share/mime/packages/tarnwick.xml ./usr/share/icons/hicolor/scalable/apps/tarnwick.svg \
         ./usr/share/man/man1/tarnwick-convert.1 ./usr/share/tarnwick/tarnwick3d.qss; do
  grep -qxF "$f" <<<"$contents" || { echo "not in the package: $f"; exit 1; }
done
info=$(dpkg-deb -I "$deb")
grep -q '^ Package: tarnwick$' <<<"$info"
grep -q "^ Version: $version\$" <<<"$info"
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  grep -qE "^ Depends: .*\\b$dep\\b" <<<"$info" || { echo "no dependency on $dep"; exit 1; }
done
echo "package $(basename "$deb") holds its files and depends on the Qt 6 runtime"

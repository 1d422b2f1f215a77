#!/bin/bash
# Installs into a scratch prefix and converts an example with the installed
# program; builds the Debian package and checks its contents and dependencies,
# and that lintian finds no error or warning in it; validates the desktop entry.
set -euo pipefail
build=$1 source=$2 version=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share \
       XDG_CACHE_HOME=$dir/home/.cache XDG_RUNTIME_DIR=$dir/home/run
mkdir -p -m 700 "$HOME" "$XDG_RUNTIME_DIR"

cmake --install "$build" --prefix "$dir/prefix" >/dev/null
cp "$source/examples/household.mxf" "$dir/"
"$dir/prefix/bin/tarnwick-convert" -I"$dir/household.mxf" >/dev/null 2>&1
grep -q '^Conversion finished\.$' "$dir/report.txt"
cmp "$dir/household.qif" "$source/tests/data/examples/household.qif"
"$dir/prefix/bin/tarnwick" --help | grep -q '^Usage: '
for f in share/tarnwick/tarnwick3d.qss share/applications/tarnwick.desktop \
         share/mime/packages/tarnwick.xml share/icons/hicolor/scalable/apps/tarnwick.svg \
         share/icons/hicolor/48x48/apps/tarnwick.png share/man/man1/tarnwick.1.gz \
         share/man/man1/tarnwick-convert.1.gz share/doc/tarnwick/copyright \
         share/doc/tarnwick/changelog.gz share/metainfo/invalid.tarnwick.tarnwick.metainfo.xml \
         share/bash-completion/completions/tarnwick-convert \
         share/zsh/vendor-completions/_tarnwick-convert share/doc/tarnwick/IMPORTING.md \
         share/tarnwick/translations/tarnwick.ts \
         share/icons/hicolor/scalable/mimetypes/application-x-simply-money-mxf.svg; do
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
         ./usr/share/man/man1/tarnwick-convert.1.gz ./usr/share/man/man1/tarnwick.1.gz \
         ./usr/share/tarnwick/tarnwick3d.qss ./usr/share/doc/tarnwick/copyright \
         ./usr/share/doc/tarnwick/changelog.gz ./usr/share/metainfo/invalid.tarnwick.tarnwick.metainfo.xml \
         ./usr/share/bash-completion/completions/tarnwick-convert \
         ./usr/share/zsh/vendor-completions/_tarnwick-convert ./usr/share/doc/tarnwick/IMPORTING.md \
         ./usr/share/tarnwick/translations/tarnwick.ts \
         ./usr/share/icons/hicolor/scalable/mimetypes/application-x-simply-money-mxf.svg; do
  grep -qxF "$f" <<<"$contents" || { echo "not in the package: $f"; exit 1; }
done
info=$(dpkg-deb -I "$deb")
grep -q '^ Package: tarnwick$' <<<"$info"
grep -q "^ Version: $version\$" <<<"$info"
# The changelog's latest entry is this version.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tarnwick/changelog.gz | gunzip |
  head -1 | grep -q "^tarnwick ($version) " || { echo "the changelog does not begin with $version"; exit 1; }
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 xdg-utils; do
  grep -qE "^ Depends: .*\\b$dep\\b" <<<"$info" || { echo "no dependency on $dep"; exit 1; }
done
echo "package $(basename "$deb") holds its files and depends on the Qt 6 runtime and xdg-utils"

# No error and no warning; the infos that the hardening flags answer must not show either.
if ! lintian --fail-on error,warning --display-level '>=info' --no-tag-display-limit "$deb" \
     >"$dir/lintian.txt" 2>&1 || grep -q 'hardening-no-' "$dir/lintian.txt"; then
  echo "lintian objects to the package:"
  cat "$dir/lintian.txt"
  exit 1
fi
echo "lintian: no error, no warning, no hardening info"

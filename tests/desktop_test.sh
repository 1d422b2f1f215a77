#!/bin/bash
# The installed files that a desktop reads: the MIME type recognises an MXF
# export by its content ahead of the video format that shares the extension
# (asked of xdg-mime and gio), the AppStream metainfo is valid, and the shell
# completion of tarnwick-convert completes options and file names in bash and zsh.
set -euo pipefail
build=$1 source=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_CACHE_HOME=$dir/home/.cache \
       XDG_RUNTIME_DIR=$dir/home/run XDG_DATA_DIRS=/usr/share
mkdir -p -m 700 "$HOME" "$XDG_RUNTIME_DIR"
prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
export XDG_DATA_HOME=$prefix/share
update-mime-database "$XDG_DATA_HOME/mime"
fail=0

files=$dir/files
mkdir -p "$files/sub"
printf '[OPTIONS]\nVERSION = 1.10\n' >"$files/home.mxf"
printf '[OPTIONS]\nVERSION = 1.10\n' >"$files/HOME.MXF"
printf '\xef\xbb\xbf \r\n\t[OPTIONS]\r\nVERSION = 1.10\r\n' >"$files/bom.mxf"
printf '[OPTIONS]\nVERSION = 1.10\n' >"$files/export"
# A video clip: its key, then a header partition.
printf '\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01\x02\x04\x00\x83\x00\x00\x58' \
  >"$files/clip.mxf"
ours=application/x-simply-money-mxf
for f in home.mxf:$ours HOME.MXF:$ours bom.mxf:$ours export:$ours clip.mxf:application/mxf; do
  name=${f%%:*} want=${f#*:}
  by_xdg=$(xdg-mime query filetype "$files/$name")
  by_gio=$(gio info -a standard::content-type "$files/$name" | sed -n 's/^ *standard::content-type: //p')
  if [ "$by_xdg" != "$want" ] || [ "$by_gio" != "$want" ]; then
    echo "$name: xdg-mime says $by_xdg, gio says $by_gio; expected $want"
    fail=1
  fi
done
grep -q 'pattern="\*\.MXF"' "$prefix/share/mime/packages/tarnwick.xml" && { echo "a second glob"; fail=1; }
icon=$prefix/share/icons/hicolor/scalable/mimetypes/application-x-simply-money-mxf.svg
[ -s "$icon" ] || { echo "no icon of the export type"; fail=1; }
gio info -a standard::icon "$files/home.mxf" | grep -q 'application-x-simply-money-mxf' ||
  { echo "the export type names no icon of its own"; fail=1; }
[ "$fail" = 0 ] && echo "MIME: MXF exports are $ours by content, with their icon; a video clip stays application/mxf"

# No address of the project exists: no home page and no screenshots, so that the validator
# has nothing to fetch and accepts the file as it is.
metainfo=$prefix/share/metainfo/invalid.tarnwick.tarnwick.metainfo.xml
appstreamcli validate --pedantic --explain "$metainfo" | grep -E '^[EW]:' && fail=1
appstreamcli validate "$metainfo" >/dev/null || fail=1
grep -q '<id>invalid.tarnwick.tarnwick</id>' "$metainfo" || { echo "the id is not lower case"; fail=1; }
grep -q '<launchable type="desktop-id">tarnwick.desktop</launchable>' "$metainfo" || fail=1
grep -q 'https\?://' "$metainfo" && { echo "the metainfo names an address"; fail=1; }
[ "$fail" = 0 ] && echo "AppStream: metainfo valid without --no-net"

# bash: what the completion offers for each word typed.
cd "$files"
touch out.qif notes.txt
bash_offers() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
           _tarnwick_convert; for w in "${COMPREPLY[@]}"; do printf "[%s]\n" "$w"; done' \
    sh "$prefix/share/bash-completion/completions/tarnwick-convert" tarnwick-convert "$@" |
    LC_ALL=C sort | tr -d '\n'
}
while IFS='|' read -r words want; do
  read -ra typed <<<"$words"
  [[ $words == *' ' ]] && typed+=("")
  got=$(bash_offers "${typed[@]}")
  [ "$got" = "$want" ] || { echo "bash: '$words' offers $got, expected $want"; fail=1; }
done <<'CASES'
-Ih|[-Ihome.mxf ]
-I |[HOME.MXF ][bom.mxf ][clip.mxf ][home.mxf ][sub/]
-I h|[home.mxf ]
-O |[out.qif ][sub/]
-Rno|[-Rnotes.txt ]
-D |
--v|[--version]
-|[--for=][--help][--prices][--quiet][--version][-D][-I][-O][-P][-R]
-P |[HOME.MXF ][bom.mxf ][clip.mxf ][export ][home.mxf ][notes.txt ][out.qif ][sub/]
--f|[--for=]
--for = g|[gnucash]
--for = |[gnucash][homebank][kmymoney][quicken][skrooge]
--for s|[skrooge]
n|
CASES
[ "$fail" = 0 ] && echo "bash completion: options, glued and separate file names"

# zsh: a terminal session types the words and a TAB; the line is read back.
zsh_line() {
  local out=$dir/zsh.line
  rm -f "$out"
  zsh -f -c '
    zmodload zsh/zpty
    zpty -b z zsh -f -i
    zpty -w z "PS1=; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
    zpty -w z "show() { print -r -- \"\$BUFFER\" >| $2; BUFFER=; }; zle -N show; bindkey ^B show"
    zpty -w z "cd $3"
    zpty -n -w z "$4"$'"'"'\t\x02'"'"'
    for i in {1..100}; do [[ -s $2 ]] && break; sleep 0.05; done
    zpty -d z' sh "$prefix/share/zsh/vendor-completions" "$out" "$files" "$1"
  cat "$out" 2>/dev/null
}
while IFS='|' read -r words want; do
  got=$(zsh_line "tarnwick-convert $words")
  [ "$got" = "tarnwick-convert $want" ] || { echo "zsh: '$words' gives '$got', expected '$want'"; fail=1; }
done <<'CASES'
-Ih|-Ihome.mxf 
-I h|-I home.mxf 
-O o|-O out.qif 
--ve|--version 
-I s|-I sub/
--for=g|--for=gnucash 
--for k|--for kmymoney 
CASES
[ "$fail" = 0 ] && echo "zsh completion: options, glued and separate file names"
exit "$fail"

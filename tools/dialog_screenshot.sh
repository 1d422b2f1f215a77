#!/bin/bash
# Pictures of the dialog after a run over a generated file of a million
# transactions, under Xvfb with a window manager (openbox):
#   bash tools/dialog_screenshot.sh build/gcc docs
# writes OUT/dialog.png (after the run) and OUT/dialog-tooltip.png (the
# tooltip of the input's name). Needs xvfb, openbox, xdotool, imagemagick.
set -euo pipefail
build=$(realpath "$1") out=$(realpath "$2")
work=$(mktemp -d /tmp/tarnwick-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/home/run XDG_CONFIG_HOME=$work/home/.config
mkdir -p -m 700 "$HOME" "$XDG_RUNTIME_DIR"
mkdir "$work/Household money"
input="$work/Household money/household-accounts-1995.mxf"
"$build/tarnwick-mxfgen" --transactions 1000000 --skips 0.0001 -o "$input"

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
"$build/tarnwick" "-I$input" >"$work/tarnwick.log" 2>&1 &
pids+=($!)

wait_for() {  # a window by its title
  local id=
  for _ in $(seq 1 240); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.5
  done
  echo "no window '$1'" >&2
  exit 1
}
# The window with its frame, as the window manager draws it; $2 and $3 add
# room below and to the right (for a tooltip).
shoot() {
  local left right top bottom x y w h
  read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {print x, y, w, h}')
  IFS=', ' read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')
  import -window root -crop "$((w + left + right + ${3:-0}))x$((h + top + bottom + ${2:-0}))+$((x - left))+$((y - top))" \
    +repage "$1"
}
win=$(wait_for 'Tarnwick File Conversion Utility')
xdotool windowactivate --sync "$win"
sleep 0.5
xdotool key --window "$win" alt+c
box=$(wait_for 'Conversion completed.')
xdotool windowactivate --sync "$box" key Return
question=$(wait_for 'Conversion Finished')
xdotool windowactivate --sync "$question" key n
sleep 1
xdotool mousemove 0 0
sleep 0.5
shoot "$out/dialog.png"
# Hover over the input's name for its tooltip.
read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $NF}
  /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
xdotool mousemove $((x + w / 4)) $((y + h * 17 / 103))
sleep 2
shoot "$out/dialog-tooltip.png" 20 120
echo "wrote $out/dialog.png and $out/dialog-tooltip.png"

#!/bin/bash
# Pictures of the dialog under Xvfb with a window manager (openbox):
#   bash tools/dialog_screenshot.sh build/gcc docs
# writes into OUT:
#   dialog.png           after a run over a generated file of a million transactions
#   dialog-progress.png  the same run under way: the progress bar and Cancel
#   dialog-tooltip.png   the tooltip of the input's name
#   dialog-TARGET.png    the result after a run of the household example for each target
#   dialog-dark.png      the same under a dark desktop theme (GTK's Adwaita dark)
# With a third argument, an MXF file, it writes only OUT/dialog-NAME.png: the dialog after a run
# of that file (NAME without .mxf), e.g. bash tools/dialog_screenshot.sh build/gcc /tmp tests/data/full.mxf
# Needs xvfb, openbox, xdotool, imagemagick; the dark picture also qt6-gtk-platformtheme and
# gnome-themes-extra.
set -euo pipefail
build=$(realpath "$1") out=$(realpath "$2") one=${3:+$(realpath "$3")}
source_dir=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d /tmp/tarnwick-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/home/run XDG_CONFIG_HOME=$work/home/.config
mkdir -p -m 700 "$HOME" "$XDG_RUNTIME_DIR"
if [ -z "$one" ]; then
  mkdir "$work/Household money"
  input="$work/Household money/household-accounts-1995.mxf"
  "$build/tarnwick-mxfgen" --transactions 1000000 --skips 0.0001 -o "$input"
fi

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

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
# Starts the dialog with the arguments and waits for its window.
start() {
  "$build/tarnwick" "$@" >"$work/tarnwick.log" 2>&1 &
  app=$!
  pids+=($app)
  win=$(wait_for 'Tarnwick File Conversion Utility')
  xdotool windowactivate --sync "$win"
  sleep 0.5
}
# Answers the price box (when the run exported prices) and the closing question of a
# finished run.
finish() {
  local box= question=
  for _ in $(seq 1 240); do
    box=$(xdotool search --name 'Conversion completed.' 2>/dev/null | head -1) || true
    [ -n "$box" ] && { xdotool windowactivate --sync "$box" key Return; sleep 0.5; }
    question=$(xdotool search --name 'Conversion Finished' 2>/dev/null | head -1) || true
    [ -n "$question" ] && break
    sleep 0.5
  done
  [ -n "$question" ] || { echo "no window 'Conversion Finished'" >&2; exit 1; }
  xdotool windowactivate --sync "$question" key n
  sleep 1
  xdotool mousemove 0 0
  sleep 0.5
}
stop() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

if [ -n "$one" ]; then
  name=$(basename "$one" .mxf)
  mkdir "$work/one"
  cp "$one" "$work/one/"
  start "$work/one/$(basename "$one")"
  xdotool key --window "$win" Return  # Convert is the default button
  finish
  shoot "$out/dialog-$name.png"
  stop
  echo "wrote $out/dialog-$name.png"
  exit 0
fi

start "-I$input"
xdotool key --window "$win" alt+c
sleep 1.5
shoot "$out/dialog-progress.png"
finish
shoot "$out/dialog.png"
# Hover over the input's name for its tooltip.
read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $NF}
  /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
xdotool mousemove $((x + w / 4)) $((y + h * 17 / 157))
sleep 2
shoot "$out/dialog-tooltip.png" 20 120
stop

mkdir "$work/example"
cp "$source_dir/examples/household.mxf" "$work/example/"
for target in quicken gnucash kmymoney skrooge homebank; do
  start --for="$target" "$work/example/household.mxf"
  xdotool key --window "$win" Return  # Convert is the default button
  finish
  shoot "$out/dialog-$target.png"
  stop
done

GTK_THEME=Adwaita:dark QT_QPA_PLATFORMTHEME=gtk3 start --for=gnucash "$work/example/household.mxf"
xdotool key --window "$win" Return
finish
shoot "$out/dialog-dark.png"
stop
echo "wrote the pictures in $out"

#!/bin/sh
# Clicks into a bitmap window of a running script from outside, with
# xdotool at exact client points that bitmap_window_point finds, and lets
# qrnrun check the boxes the click handlers show.
#
#   click_bitmap_window.sh QRNRUN.EXE QRN.EXE POINT.EXE SCRIPT_DIR CLICK_DIR WORK_DIR
set -u
qrnrun=$1 qrn=$2 point=$3 scripts=$4 clicks=$5 dir=$6
rm -rf "$dir" && mkdir -p "$dir" || exit 1
sh "$scripts/make-fixtures.sh" "$dir/work" || exit 1
cp "$clicks/bitmap_clicks.qrn" "$clicks/bitmap_clicks.expect" "$dir/"
cd "$dir" || exit 1
wine "$qrnrun" --timeout 40 "$qrn" bitmap_clicks.qrn bitmap_clicks.expect </dev/null >run.log 2>&1 &
runner=$!
title="Quarn - bitmap_clicks.qrn"

click() {  # click BUTTON STATE WHERE...: once the window's title is STATE
  button=$1 state=$2
  shift 2
  at=$(wine "$point" "$title" 4001 "$state" "$@" </dev/null 2>/dev/null | tr -d '\r') || return 1
  [ -n "$at" ] || return 1
  # shellcheck disable=SC2086
  xdotool mousemove $at click "$button"
  sleep 0.4
}

# shows NAME STATE CROP: once the window's title is STATE, its client area
# from (0, 0), 40 x 20 screen pixels, must equal the image's part CROP
# (20 x 10 at zoom 2).
shows() {
  at=$(wine "$point" "$title" 4001 "$2" 0 0 </dev/null 2>/dev/null | tr -d '\r') || return 1
  set -- "$1" "$3" $at
  /usr/bin/import -window root -crop "40x20+$3+$4" +repage "shown_$1.png" &&
    /usr/bin/convert work/wide.bmp -crop "$2" +repage -sample 200% "expected_$1.png" &&
    [ "$(/usr/bin/compare -metric AE shown_$1.png expected_$1.png null: 2>&1)" = "0" ]
}

failed=
shows start ready 20x10+0+0 || failed="$failed shown-at-start"
click 1 ready 10 10 || failed="$failed left-click"
for _ in 1 2 3 4; do click 1 clicked right || failed="$failed arrow"; done
shows scrolled clicked 20x10+2+0 || failed="$failed shown-scrolled"
click 3 clicked 10 10 || failed="$failed right-click"
wait "$runner"
status=$?
cat run.log
[ -z "$failed" ] || { echo "FAIL:$failed"; exit 1; }
exit "$status"

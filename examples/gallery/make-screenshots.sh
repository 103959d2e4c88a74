#!/bin/sh
# Takes the gallery's screenshots again: runs each script with qrn.exe under
# Wine on an X display (Xvfb, 1024x768x24, no window manager) and grabs the
# top-left of the screen, where the maximised main window shows the drawing.
#
#   WINEPREFIX=... DISPLAY=:63 ./make-screenshots.sh path/to/qrn.exe
set -eu
qrn=${1:?usage: make-screenshots.sh path/to/qrn.exe}
cd "$(dirname "$0")"
for shot in shapes:580x380 text:580x420 composite:580x345 vector:580x400; do
  name=${shot%%:*}
  size=${shot#*:}
  wine "$qrn" "$name.qrn" >/dev/null 2>&1 &
  sleep 3
  import -window root -crop "$size+0+0" +repage "$name.png"
  wait
done

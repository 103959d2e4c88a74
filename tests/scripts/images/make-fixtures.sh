#!/bin/sh
# Makes the image files the scripts of this folder load, with ImageMagick,
# into the folder given (the scripts read them from work/ beside them).
#   rgb.bmp    4 x 3, 24 bits: #102030 with a red pixel at column 1, row 0
#   pal8.bmp   32 x 2, 8 bits, 256-entry table (a red-to-blue ramp)
#   pal4.bmp   4 x 2, 4 bits
#   rgb16.bmp  4 x 2, 16 bits (5-5-5)
#   big.bmp    64 x 48, 24 bits (plasma)
#   wide.bmp   200 x 100, 24 bits: #336699 with a red 10 x 10 top-left square
#   key.bmp    8 x 8, 24 bits: magenta with a green 4 x 4 square at (2, 2)
#   mono.bmp   8 x 8, 1 bit (checkerboard)
#   gray16.png 32 x 8, 16-bit gray ramp (every level a multiple of 257)
#   notimage.txt  text
set -e
# Several build trees may make them at once: each writes its own folder and
# moves the finished files into place one by one.
final=$1
out=$final.tmp.$$
mkdir -p "$final" "$out"
trap 'rm -rf "$out"' EXIT
convert=/usr/bin/convert
$convert -size 4x3 xc:'#102030' -fill '#ff0000' -draw 'point 1,0' -type TrueColor "BMP3:$out/rgb.bmp"
$convert -size 2x32 gradient:red-blue -rotate 90 -type Palette "BMP3:$out/pal8.bmp"
$convert -size 4x2 xc:'#808080' -fill '#00ff00' -draw 'point 0,0' -fill blue -draw 'point 3,1' -type Palette "BMP3:$out/pal4.bmp"
$convert -size 4x2 xc:red -define bmp:subtype=RGB555 "BMP:$out/rgb16.bmp"
$convert -seed 7 -size 64x48 plasma:fractal -type TrueColor "BMP3:$out/big.bmp"
$convert -size 200x100 xc:'#336699' -fill red -draw 'rectangle 0,0 9,9' -type TrueColor "BMP3:$out/wide.bmp"
$convert -size 8x8 xc:magenta -fill '#00ff00' -draw 'rectangle 2,2 5,5' -type TrueColor "BMP3:$out/key.bmp"
$convert -size 8x8 pattern:checkerboard -type Bilevel "BMP3:$out/mono.bmp"
$convert -size 32x8 gradient:black-white -colorspace Gray -depth 8 -define png:bit-depth=16 "PNG:$out/gray16.png"
printf 'This is not an image.\r\n' > "$out/notimage.txt"
for file in "$out"/*; do mv -f "$file" "$final/"; done

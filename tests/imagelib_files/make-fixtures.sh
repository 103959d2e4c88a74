#!/bin/sh
# Writes the decoder fixtures into <dir> with ImageMagick: small photo-like
# sources in every format and depth the decoders read, each with
# ImageMagick's reading of it as raw RGB (<file>.rgb 8-bit,
# <file>.rgb16 16-bit little-endian), the reference.  Quick when made.
set -eu
out=$1
IM=/usr/bin/convert
mkdir -p "$out"
cd "$out"
[ -f done.stamp ] && [ done.stamp -nt "$0" ] && exit 0

# Sources: 37 x 23 (odd width: row padding), a 1 x 1 pixel, palettes of
# 200, 16 and 2 colours, gray, and a 16-bit gradient.
$IM -seed 7 -size 37x23 plasma:red-blue -depth 8 PNG24:src24.png
$IM -size 1x1 xc:'#3a7fc2' -depth 8 PNG24:src1x1.png
$IM src24.png +dither -colors 200 -depth 8 PNG24:src8.png
$IM src24.png +dither -colors 16 -depth 8 PNG24:src4.png
$IM src24.png -colorspace gray -depth 8 PNG24:srcgray.png
$IM src24.png -threshold 50% -depth 8 PNG24:src1.png
$IM -size 37x23 gradient:'#0010f0'-'#ff8001' -depth 16 PNG48:src48.png
$IM src48.png -colorspace gray -depth 16 src16g.png
$IM -size 37x23 gradient:'#204080'-'#f0e0a0' +dither -colors 12 -depth 8 PNG24:srcrle.png

# name source options... (output file name carries the format)
while read -r name src opts; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  $IM "$src.png" $opts
  # The reference: ImageMagick's own reading of the file.
  $IM "$name" -depth 8 "rgb:$name.rgb"
  $IM "$name" -depth 16 -endian LSB "rgb:$name.rgb16"
done <<'LIST'
bmp24.bmp src24 -type TrueColor BMP3:bmp24.bmp
bmp32.bmp src24 -alpha set -channel A -fx 1 +channel -type TrueColorAlpha BMP:bmp32.bmp
bmp8.bmp src8 -type Palette BMP3:bmp8.bmp
bmp4.bmp src4 -type Palette -colors 16 BMP3:bmp4.bmp
bmp1.bmp src1 -type Bilevel BMP3:bmp1.bmp
bmprle8.bmp srcrle -type Palette -compress RLE BMP3:bmprle8.bmp
bmpos2.bmp src8 -type Palette BMP2:bmpos2.bmp
bmp565.bmp src24 -define bmp:subtype=RGB565 BMP:bmp565.bmp
bmp1x1.bmp src1x1 -type TrueColor BMP3:bmp1x1.bmp
LIST
touch done.stamp

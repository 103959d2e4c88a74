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
# A larger, smoother picture for the lossy writers.
$IM -seed 3 -size 160x120 plasma:orange-navy -blur 0x1.5 -depth 8 PNG24:photo.png
$IM -size 37x23 gradient:'#204080'-'#f0e0a0' +dither -colors 12 -depth 8 PNG24:srcrle.png

# name source options... (output file name carries the format)
while read -r name src opts; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  $IM "$src.png" $opts
  # The reference: ImageMagick's own reading of the file.
  $IM "$name[0]" -depth 8 "rgb:$name.rgb"
  $IM "$name[0]" -depth 16 -endian LSB "rgb:$name.rgb16"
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
png24.png src24 PNG24:png24.png
png1x1.png src1x1 PNG24:png1x1.png
png8pal.png src8 PNG8:png8pal.png
png4pal.png src4 -define png:bit-depth=4 -define png:color-type=3 PNG8:png4pal.png
png2pal.png src4 +dither -colors 4 -define png:bit-depth=2 PNG8:png2pal.png
png1pal.png src1 -define png:bit-depth=1 -define png:color-type=3 png1pal.png
pnggray8.png srcgray -define png:bit-depth=8 -define png:color-type=0 pnggray8.png
pnggray4.png srcgray -depth 4 -define png:bit-depth=4 -define png:color-type=0 pnggray4.png
pnggray2.png srcgray -depth 2 -define png:bit-depth=2 -define png:color-type=0 pnggray2.png
pnggray1.png src1 -define png:bit-depth=1 -define png:color-type=0 pnggray1.png
pnggray16.png src16g -define png:bit-depth=16 -define png:color-type=0 pnggray16.png
pnggraya.png srcgray -alpha set -define png:bit-depth=8 -define png:color-type=4 pnggraya.png
png48.png src48 PNG48:png48.png
pngrgba.png src24 -alpha set PNG32:pngrgba.png
pngrgba64.png src48 -alpha set PNG64:pngrgba64.png
pnginterlaced.png src24 -interlace PNG PNG24:pnginterlaced.png
pnginterlaced16.png src48 -interlace PNG PNG48:pnginterlaced16.png
jpeg.jpg src24 -quality 92 jpeg.jpg
jpeg1x1.jpg src1x1 jpeg1x1.jpg
jpegprog.jpg src24 -interlace JPEG jpegprog.jpg
jpeggray.jpg srcgray -type Grayscale jpeggray.jpg
jpegcmyk.jpg src24 -colorspace CMYK jpegcmyk.jpg
photogray.png photo -colorspace gray -define png:bit-depth=8 -define png:color-type=0 photogray.png
photo8.png photo +dither -colors 256 PNG8:photo8.png
photocmyk.tif photo -colorspace CMYK -compress None photocmyk.tif
tiffnone.tif src24 -compress None tiffnone.tif
tifflzw.tif src24 -compress LZW tifflzw.tif
tiffzip.tif src24 -compress Zip tiffzip.tif
tiffpackbits.tif src8 -type Palette -compress RLE tiffpackbits.tif
tiffjpeg.tif src24 -compress JPEG tiffjpeg.tif
tiffg3.tif src1 -type Bilevel -compress Fax tiffg3.tif
tiffg4.tif src1 -type Bilevel -compress Group4 tiffg4.tif
tiffgray8.tif srcgray -type Grayscale -compress None tiffgray8.tif
tiffgray16.tif src16g -depth 16 -compress Zip tiffgray16.tif
tiff48.tif src48 -depth 16 -compress LZW tiff48.tif
tiffcmyk.tif src24 -colorspace CMYK -compress None tiffcmyk.tif
tiffrgba.tif src24 -alpha set -compress None tiffrgba.tif
tiffplanar.tif src24 -interlace Plane -compress LZW tiffplanar.tif
tifftiled.tif src24 -define tiff:tile-geometry=16x16 tifftiled.tif
tiffminiswhite.tif src1 -type Bilevel -define quantum:polarity=min-is-white -compress None tiffminiswhite.tif
ppm.ppm src24 ppm.ppm
ppmascii.ppm src24 -compress none ppmascii.ppm
ppm16.ppm src48 -depth 16 ppm16.ppm
pgm.pgm srcgray pgm.pgm
pgmascii.pgm srcgray -compress none pgmascii.pgm
pgm16.pgm src16g -depth 16 pgm16.pgm
pbm.pbm src1 pbm.pbm
pbmascii.pbm src1 -compress none pbmascii.pbm
pcx24.pcx src24 pcx24.pcx
pcx8.pcx src8 -type Palette pcx8.pcx
pcx1x1.pcx src1x1 pcx1x1.pcx
tga24.tga src24 -orient TopLeft tga24.tga
tgarle.tga src24 -orient TopLeft -compress RLE tgarle.tga
tga8.tga src8 -orient TopLeft -type Palette tga8.tga
tgagray.tga srcgray -orient TopLeft -type Grayscale tgagray.tga
tga32.tga src24 -orient TopLeft -alpha set tga32.tga
sun24.ras src24 sun24.ras
sun8.ras src8 -type Palette sun8.ras
sun1.ras src1 -type Bilevel sun1.ras
psd24.psd src24 psd24.psd
psdgray.psd srcgray -type Grayscale psdgray.psd
psdcmyk.psd src24 -colorspace CMYK psdcmyk.psd
psd16.psd src48 -depth 16 psd16.psd
psdraw.psd src24 -compress None psdraw.psd
LIST
touch done.stamp

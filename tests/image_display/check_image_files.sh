#!/bin/sh
# Runs the image scripts that write files (drawing read back with
# SAVERECTANGLE, saving in every format) in a private copy of their folder,
# then checks every file they wrote with ImageMagick.
#
#   check_image_files.sh QRNRUN.EXE QRN.EXE SCRIPT_DIR WORK_DIR
#
# Wine runs the two executables (WINEPREFIX and DISPLAY as the test run
# sets them).  Prints one line per failed check and exits non-zero then.
set -u
qrnrun=$1 qrn=$2 scripts=$3 dir=$4
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

rm -rf "$dir" && mkdir -p "$dir" || exit 1
sh "$scripts/make-fixtures.sh" "$dir/work" || exit 1
for name in draw_and_read_back save_formats; do
  cp "$scripts/$name.qrn" "$scripts/$name.expect" "$dir/"
  (cd "$dir" && wine "$qrnrun" "$qrn" "$name.qrn" "$name.expect" </dev/null >"$name.log" 2>&1) ||
    fail "$name: $(tail -n 3 "$dir/$name.log" | tr '\n' ' ')"
done

cd "$dir/work" || exit 1
# identify FILE FORMAT EXPECTED
check_identify() {
  got=$(/usr/bin/identify -format "$2" "$1" 2>&1)
  [ "$got" = "$3" ] || fail "$1: identify '$2' gave '$got', expected '$3'"
}
# same FILE REFERENCE: no pixel differs
check_same() {
  differ=$(/usr/bin/compare -metric AE -depth 16 "$1" "$2" null: 2>&1)
  [ "$differ" = "0" ] || fail "$1: $differ pixels differ from $2"
}
# reference NAME CONVERT-ARGUMENTS...: an expected picture made by ImageMagick
reference() {
  ref=$1
  shift
  /usr/bin/convert "$@" "ref_$ref.png" || fail "making ref_$ref.png"
}

# Drawing read back from the BackingBitmap and the window.
reference sized rgb.bmp -sample 200%
reference zoomed wide.bmp -crop 10x10+3+3 +repage -sample 400%
reference zoomed_edge rgb.bmp -sample 400% -background black -extent 40x40
reference zoomed_factor0 wide.bmp -crop 20x20+5+5 +repage
reference zoomed_factor40 wide.bmp -crop 2x2+9+9 +repage -sample 1600%
reference transparent key.bmp -fill white -opaque magenta
reference transparent_sized key.bmp -sample 200%
reference drawn_into -size 20x10 xc:black rgb.bmp -composite
check_same out_plain.bmp big.bmp
check_same out_preview.bmp big.bmp
check_same out_ext.bmp big.bmp
check_same out_gray16.bmp gray16.png
check_same out_sized.bmp ref_sized.png
check_same out_zoomed.bmp ref_zoomed.png
check_same out_zoomed_edge.bmp ref_zoomed_edge.png
check_same out_zoomed_factor0.bmp ref_zoomed_factor0.png
check_same out_zoomed_factor40.bmp ref_zoomed_factor40.png
check_same out_transparent.bmp ref_transparent.png
check_same out_transparent_sized.bmp ref_transparent_sized.png
check_same out_ext_window.bmp big.bmp
check_same out_ext_backing.bmp big.bmp
check_same out_drawn_into.bmp ref_drawn_into.png
check_identify out_rounded.bmp '%m %w %h' 'BMP3 10 10'
check_identify out_screen.bmp '%w %h' '1024 768'
[ -e out_negative.bmp ] && fail "out_negative.bmp was written"

# Every format of the extension table, and the TIFF compressions.
for file in out_save.bmp OUT_CAPS.BMP out_save.os2 out_save.pcx out_save.png out_save.ppm out_save.psd \
            out_save.ras out_save.tga out_save.tif out_packbits.tif out_deflate.tif; do
  check_same "$file" big.bmp
done
check_identify out_save.bmp '%m' BMP3
check_identify OUT_CAPS.BMP '%m' BMP3
check_identify out_save.jpg '%m %w %h %Q' 'JPEG 64 48 95'
check_identify out_save.os2 '%m' BMP2
check_identify out_save.pcx '%m' PCX
check_identify out_save.png '%m' PNG
check_identify out_save.ppm '%m' PPM
check_identify out_save.psd '%m' PSD
check_identify out_save.ras '%m' SUN
check_identify out_save.tga '%m' TGA
check_identify out_save.tif '%m %C' 'TIFF None'
check_identify out_packbits.tif '%C' RLE
check_identify out_deflate.tif '%C' Zip
check_identify out_jpeg.tif '%m %C' 'TIFF JPEG'
check_identify out_fax3.tif '%C' Fax
check_identify out_fax4.tif '%C' Group4
check_same out_fax4.tif mono.bmp
check_identify out_save.rle '%m %C' 'BMP3 RLE'
check_same out_save.rle pal8.bmp
type_byte=$(od -An -tu1 -j23 -N1 out_save.ras | tr -d ' ')
[ "$type_byte" = "1" ] || fail "out_save.ras: byte 23 is '$type_byte', expected 1"
reference green big.bmp -channel G -separate
check_same out_channel.png ref_green.png
check_identify out_channel.png '%[type]' Grayscale
for refused in out_refused.tiff out_refused.rle; do
  [ -e "$refused" ] && fail "$refused was written"
done

[ "$failures" = 0 ] && echo "all image files as expected"
exit "$failures"

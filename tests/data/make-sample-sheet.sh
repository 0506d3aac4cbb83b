#!/bin/bash
# Renders sample-sheet-8x16.bmp: characters 32 to 126 of DejaVu Sans Mono,
# white on black, one bit per pixel, in 8 x 16 cells laid out the way the
# converter walks them (character k in cell column k / 8, cell row k % 8).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
args=()
for k in $(seq 32 126); do
    ch="$(printf "\\$(printf '%03o' "$k")")"
    [[ "$ch" == '\' ]] && ch='\\'
    [[ "$ch" == '%' ]] && ch='%%'
    args+=(-annotate "+$(( (k / 8) * 8 ))+$(( (k % 8) * 16 + 12 ))" "$ch")
done
convert -size 128x128 xc:black -font "$font" -pointsize 12 -fill white +antialias \
    "${args[@]}" -threshold 50% -type bilevel -compress none "BMP3:$here/sample-sheet-8x16.bmp"

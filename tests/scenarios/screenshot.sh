#!/bin/sh
# A screenshot of level 1 in play is written as a PNG of the screen's size.
# Usage: screenshot.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'wait 2.5\nkey space\nwait 0.5\nscreenshot %s/shot.png\n' "$dir" > "$dir/play.txt"
"$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" --scene Game 2>"$dir/log.txt" || {
    echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }

python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
    print("not a PNG: %r" % data[:16]); sys.exit(1)
size = struct.unpack(">II", data[16:24])
if size != (1080, 1920):
    print("expected 1080 x 1920, got %d x %d" % size); sys.exit(1)
if len(data) < 10000:
    print("suspiciously small for a picture of the game: %d bytes" % len(data)); sys.exit(1)
' "$dir/shot.png"

#!/bin/sh
# The state dump carries what the last drawn frame cost; a screen drawn the same again and again becomes one
# picture, one quad.
# Usage: render_counts.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
{
    printf 'wait 2.5\nkey space\nwait 0.5\nscreenshot %s/shot.png\ndump %s/first.json\n' "$dir" "$dir"
    for i in 1 2 3 4 5 6 7 8 9 10 11 12; do printf 'screenshot %s/shot.png\n' "$dir"; done
    printf 'dump %s/still.json\n' "$dir"
} > "$dir/play.txt"
"$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" --level 1 --window 540x960 \
    2>"$dir/log.txt" || { echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }

python3 -c '
import json, sys
first = json.load(open(sys.argv[1]))["render"]
still = json.load(open(sys.argv[2]))["render"]
bricks = len(json.load(open(sys.argv[1]))["bricks"])
problems = []
if first["quads"] <= bricks:
    problems.append("the first frame drew %d quads for %d bricks and more" % (first["quads"], bricks))
if first["drawCalls"] != first["quads"]:
    problems.append("the software renderer batches nothing, yet %d calls for %d quads" % (first["drawCalls"], first["quads"]))
if not first["overdraw"] >= 1:
    problems.append("the background alone covers the screen, yet overdraw %s" % first["overdraw"])
if still != {"drawCalls": 1, "quads": 1, "overdraw": 1.0}:
    problems.append("the same frame drawn again and again is one picture, got %s" % still)
for p in problems: print(p)
sys.exit(1 if problems else 0)
' "$dir/first.json" "$dir/still.json"

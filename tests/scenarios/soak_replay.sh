#!/bin/sh
# A soak run that faults (here: one not over in the two seconds allowed) keeps its recording beside the
# fault's line, and the game replays it to where the soak stopped.
# Usage: soak_replay.sh <rebound> <source-dir>
set -eu
rebound=$1
soak=$(dirname "$rebound")/tests/soak
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
"$soak" --runs 1 --seed 11 --max-seconds 2 --replays "$dir/replays" >"$dir/log.txt" || status=$?
[ "$status" = 1 ] || { echo "soak: exit $status"; cat "$dir/log.txt"; exit 1; }
file=$(ls "$dir"/replays/fault-*.replay)
grep -q "rebound --headless --replay $file" "$dir/log.txt" || { cat "$dir/log.txt"; exit 1; }
"$rebound" --headless --replay "$file" >"$dir/out.txt" 2>"$dir/err.txt" || { tail -3 "$dir/err.txt"; exit 1; }
grep -q "level [0-9]* reproduced" "$dir/out.txt"
echo "the soak's fault replays"

#!/bin/sh
# A level played headless leaves its replay in the data folder, also one opened from the map; --replay plays it back to the same end
# (exit 0), and refuses a cut file and a changed level with one line and exit 2.
# Usage: replay_run.sh <rebound> <source-dir>
set -eu
rebound=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'wait 240\n' > "$dir/play.txt"
"$rebound" --headless --autoplay --script "$dir/play.txt" --data-dir "$dir/data" --level 1 --seed 4 \
    2>"$dir/log.txt" || { echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }
run=$(ls "$dir"/data/replays/run-*.replay | head -1)
# A replay saves nothing: given the player's data folder, its store and its kept runs stay as they were.
before=$(cd "$dir/data" && ls replays && cat prefs.db* | md5sum)
"$rebound" --headless --replay "$run" --data-dir "$dir/data" >"$dir/out.txt" 2>"$dir/log.txt" ||
    { echo "replay failed:"; tail -5 "$dir/log.txt"; exit 1; }
grep -q "reproduced" "$dir/out.txt"
after=$(cd "$dir/data" && ls replays && cat prefs.db* | md5sum)
[ "$before" = "$after" ] || { echo "the replay changed the data folder"; exit 1; }
head -c 100 "$run" > "$dir/cut.replay"
status=0
"$rebound" --headless --replay "$dir/cut.replay" >/dev/null 2>"$dir/log.txt" || status=$?
[ "$status" = 2 ] && grep -q "cut short" "$dir/log.txt" || { echo "cut file: exit $status"; cat "$dir/log.txt"; exit 1; }
mkdir "$dir/res"
cp -r "$src/data/levels" "$dir/res/levels"
echo >> "$dir/res/levels/1.txt"
status=0
"$rebound" --headless --replay "$run" --resources "$dir/res" >/dev/null 2>"$dir/log.txt" || status=$?
[ "$status" = 2 ] && grep -q "has changed" "$dir/log.txt" || { echo "changed level: exit $status"; cat "$dir/log.txt"; exit 1; }
# A level opened from the map is recorded from where it opened, on the store the map left.
printf 'wait 0.5\ntap _startButton\nwait 0.5\ntap Level1\nwait 0.5\ntap _playButton\nwait 60\n' > "$dir/map.txt"
"$rebound" --headless --autoplay --script "$dir/map.txt" --data-dir "$dir/map" --seed 3 >/dev/null 2>"$dir/log.txt" ||
    { echo "map run failed:"; tail -5 "$dir/log.txt"; exit 1; }
"$rebound" --headless --replay "$dir/map/replays/run-00000001.replay" >"$dir/out.txt" 2>"$dir/log.txt" ||
    { echo "map replay failed:"; tail -3 "$dir/log.txt"; exit 1; }
grep -q "reproduced" "$dir/out.txt"
echo "replay reproduced, cut and changed refused"

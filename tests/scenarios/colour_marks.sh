#!/bin/sh
# With the colour-blind marks switched on in the settings, every pair of brick kinds stays apart in shape or
# lightness under simulated protanopia and deuteranopia; without them some pairs run together.
# Usage: colour_marks.sh <rebound> <source-dir>
set -eu
rebound=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/res/levels"
# Every kind with a cell code once across the top row, as the brick-kind table lists them.
kinds=$(sed -n 's/^BRICK(\([a-z]*\), *[0-9]*, *\([0-9]*\),.*/\1:\2/p' "$src/gameplay/BrickKinds.def" | grep -v ':0$')
count=$(echo "$kinds" | wc -l)
[ "$count" -ge 2 ] && [ "$count" -le 10 ] || { echo "the check lays the kinds out in one row of ten, not $count"; exit 1; }
row=$(for k in $kinds; do printf '%s ' "${k#*:}"; done; for _ in $(seq "$count" 9); do printf '00 '; done)
{ printf '1\n30\n100\n200\n300\n%s\n' "$row"
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13; do printf '00 00 00 00 00 00 00 00 00 00\n'; done; } > "$dir/res/levels/1.txt"
run() {  # data-dir script-lines...
    data=$1
    shift
    printf '%s\n' "$@" > "$dir/script.txt"
    "$rebound" --headless --resources "$dir/res" --seed 4 --window 540x960 --data-dir "$data" \
        --script "$dir/script.txt" $extra 2>"$dir/log.txt" || { echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }
}
extra="--scene Map"
run "$dir/marked" "wait 2" "tap _settingsButton" "wait 1" "tap _colourMarksButton" "wait 0.2"
extra="--level 1"
run "$dir/marked" "wait 2" "screenshot $dir/marked.png"
run "$dir/plain" "wait 2" "screenshot $dir/plain.png"

cells=""
i=0
for k in $kinds; do
    cells="$cells --cells ${k%%:*}:$((54 * i + 4)),173,46,20"
    i=$((i + 1))
done
# shellcheck disable=SC2086
python3 "$src/tools/colour-vision" "$dir/marked.png" "$dir/cv" --no-pictures $cells || {
    echo "with the marks on, some kinds run together"; exit 1; }
status=0
# shellcheck disable=SC2086
python3 "$src/tools/colour-vision" "$dir/plain.png" "$dir/cv" --no-pictures $cells >"$dir/plain.txt" || status=$?
if [ "$status" -ne 1 ]; then
    echo "without the marks the check should find kinds that run together (status $status):"
    cat "$dir/plain.txt"
    exit 1
fi

#!/bin/sh
# A level without a readable grid is never played nor won: a gap in the numbering, an empty file and a
# folder in place of a file each stop the headless run with exit status 2 and one line, and the store holds
# no win afterwards. Usage: unreadable_levels.sh <rebound> <source-dir>
set -eu
rebound=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
printf 'wait 3\n' > "$dir/play.txt"
printf 'dump %s/state.json\n' "$dir" > "$dir/dump.txt"
check() {  # check <what> <level>; plays $dir/res
    rm -rf "$dir/data" "$dir/state.json"
    status=0
    "$rebound" --headless --autoplay --script "$dir/play.txt" --data-dir "$dir/data" --resources "$dir/res" \
        --level "$2" 2>"$dir/log.txt" || status=$?
    lines=$(grep -c '^rebound: ' "$dir/log.txt" || true)
    if [ "$status" != 2 ]; then echo "$1: expected exit status 2, got $status"; fail=1; fi
    if [ "$lines" != 1 ]; then echo "$1: expected one line, got $lines:"; grep '^rebound: ' "$dir/log.txt" || true; fail=1; fi
    # The store as the game reads it, through a second run on the shipped levels.
    "$rebound" --headless --script "$dir/dump.txt" --data-dir "$dir/data" --scene Start 2>/dev/null ||
        { echo "$1: cannot dump the store afterwards"; fail=1; return; }
    python3 -c '
import json, sys
prefs = json.load(open(sys.argv[1]))["prefs"]
level = int(sys.argv[2])
won = sorted(k for k, v in prefs.items() if k.isdigit() and isinstance(v, int) and v >= 2)
moved = prefs.get("CurrentLevel", level) > level or prefs.get("LastLevel", 0) > level
if won or moved:
    print("%s: the store holds a win: levels %s, CurrentLevel %s, LastLevel %s"
          % (sys.argv[3], won, prefs.get("CurrentLevel"), prefs.get("LastLevel")))
    sys.exit(1)
' "$dir/state.json" "$2" "$1" || fail=1
}
level() { mkdir -p "$dir/res/levels"; cp "$src/data/levels/1.txt" "$dir/res/levels/$1.txt"; }

rm -rf "$dir/res"; level 1; level 3
check "a gap in the numbering" 2

rm -rf "$dir/res"; level 2; : > "$dir/res/levels/1.txt"
check "an empty level file" 1

rm -rf "$dir/res"; level 2; level 3; mkdir "$dir/res/levels/1.txt"
check "a folder in place of a level file" 1
exit $fail

#!/bin/sh
# --level 5 stores 5 as the current level and opens level 5, tutorial finger showing.
# Usage: level_five.sh <rebound> <source-dir>
set -eu
rebound=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'frames 2\ndump %s/state.json\n' "$dir" > "$dir/play.txt"
"$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" --level 5 2>"$dir/log.txt" || {
    echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }

python3 -c '
import json, sys
state = json.load(open(sys.argv[1]))
limit = int([l for l in open(sys.argv[2]).read().split("\n") if l][1])
finger = [o for o in state["objects"] if o["name"] == "tutorialFinger"]
checks = [
    ("CurrentLevel", state["prefs"].get("CurrentLevel"), 5),
    ("level", state["game"]["level"], 5),
    ("limit", state["game"]["limit"], limit),
    ("TargetLevel5", state["prefs"].get("TargetLevel5"), limit),
    ("state", state["game"]["state"], "PreStart"),
    ("tutorial finger shown", [o["active"] for o in finger], [True]),
]
failed = [c for c in checks if c[1] != c[2]]
for name, got, want in failed:
    print("%s: expected %r, got %r" % (name, want, got))
sys.exit(1 if failed else 0)
' "$dir/state.json" "$src/data/levels/5.txt"

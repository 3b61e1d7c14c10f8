#!/bin/sh
# The planning autoplayer wins level 1 through the real executable. Its games played ahead stay out of the
# player's save and the log: the save is that of one win, and the wall is built (and logged) once.
# Usage: autoplay_strong.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'wait 120\ndump %s/state.json\n' "$dir" > "$dir/play.txt"
"$rebound" --headless --autoplay strong --script "$dir/play.txt" --data-dir "$dir/data" --level 1 --seed 4 \
    2>"$dir/log.txt" || { echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }
python3 -c '
import json, re, sys
state = json.load(open(sys.argv[1]))
game, prefs = state["game"], state["prefs"]
assert game["state"] == "Won", "the strong player did not win level 1: " + game["state"]
assert prefs.get("1", 0) >= 2 and prefs.get("2") == 1, prefs
assert prefs.get("CurrentLevel") == 2 and prefs.get("LastLevel") == 2, prefs
assert "3" not in prefs, prefs
log = open(sys.argv[2]).read().splitlines()
rows = [l for l in log if re.fullmatch(r"(-?\d+ ){9}-?\d+", l)]
assert len(rows) == 14, "%d grid rows in the log: the wall of one game has 14" % len(rows)
print("strong autoplay won level 1, score", game["score"])
' "$dir/state.json" "$dir/data/rebound.log"

#!/bin/sh
# The autoplayer plays level 1 to its end through the real executable: the run ends Won or Lose, and a win
# is saved (the level's star record, level 2 unlocked, CurrentLevel and LastLevel advanced).
# Usage: autoplay_level.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'wait 240\ndump %s/state.json\n' "$dir" > "$dir/play.txt"
"$rebound" --headless --autoplay --script "$dir/play.txt" --data-dir "$dir/data" --level 1 --seed 4 \
    2>"$dir/log.txt" || { echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }
python3 -c '
import json, sys
state = json.load(open(sys.argv[1]))
game, prefs = state["game"], state["prefs"]
assert game["state"] in ("Won", "Lose"), "still " + game["state"]
if game["state"] == "Won":
    assert game["bricksLeft"] <= 0, game
    assert prefs.get("1", 0) >= 2, prefs
    assert prefs.get("2") == 1 and prefs.get("CurrentLevel") == 2 and prefs.get("LastLevel") == 2, prefs
print("autoplay ended", game["state"], "score", game["score"])
' "$dir/state.json"

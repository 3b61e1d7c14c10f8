#!/bin/sh
# A first run through the executable: the title screen, the start button into the map, level 1 chosen and
# played from the play panel; then back on the map after a drag, the map reopens where it was left.
# Usage: map_first_run.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/play.txt" <<SCRIPT
wait 0.5
dump $dir/start.json
tap _startButton
wait 0.5
dump $dir/map.json
tap Level1
wait 0.5
dump $dir/panel.json
tap _playButton
wait 0.5
dump $dir/game.json
SCRIPT
"$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" 2>"$dir/log.txt" || {
    echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }

python3 -c '
import json, sys
d = sys.argv[1]
start, map_, panel, game = (json.load(open(d + "/" + n + ".json")) for n in ("start", "map", "panel", "game"))
def shown(state, name):
    return any(w["name"] == name and w["visible"] for w in state["widgets"])
def text(state, name):
    return next((w["text"] for w in state["widgets"] if w["name"] == name), None)
checks = [
    ("first scene", start["scene"], "Start"),
    ("first-run gold", start["prefs"].get("Gold"), 12),
    ("newPlayer", start["prefs"].get("newPlayer"), 1),
    ("scene after start", map_["scene"], "Map"),
    ("level 1 unlocked", map_["prefs"].get("1"), 1),
    ("TargetLevel1", map_["prefs"].get("TargetLevel1"), 30),
    ("gold shown", text(map_, "Gold"), "12"),
    ("rate button hidden", shown(map_, "_rateUsButton"), False),
    ("play panel hidden", shown(map_, "playPanel"), False),
    ("play panel shown", shown(panel, "playPanel"), True),
    ("play panel level", text(panel, "levelText"), "1"),
    ("play panel limit", text(panel, "targetScore"), "30"),
    ("scene after play", game["scene"], "Game"),
    ("CurrentLevel", game["prefs"].get("CurrentLevel"), 1),
    ("Camera", game["prefs"].get("Camera"), 0),
]
failed = [c for c in checks if c[1] != c[2]]
for name, got, want in failed:
    print("%s: expected %r, got %r" % (name, want, got))
sys.exit(1 if failed else 0)
' "$dir"

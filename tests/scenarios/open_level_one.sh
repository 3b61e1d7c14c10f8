#!/bin/sh
# A first run straight into the game scene opens level 1, the ball is launched, and the dump shows play
# under way with the level file's limit and bricks. Usage: open_level_one.sh <rebound> <source-dir>
set -eu
rebound=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/play.txt" <<SCRIPT
wait 2.2
touch down 0.5 0.9
touch up
frames 10
dump $dir/state.json
SCRIPT
"$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" --scene Game 2>"$dir/log.txt" || {
    echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }

python3 -c '
import json, sys
state = json.load(open(sys.argv[1]))
lines = [l for l in open(sys.argv[2]).read().split("\n") if l]
limit = int(lines[1])
codes = [l[i:i + 2].strip() for l in lines[5:19] for i in range(0, 30, 3)]
codes = [int(c) if c.lstrip("-").isdigit() else 0 for c in codes]
placed = sum(1 for c in codes if c not in (0, 99))
counted = sum(1 for c in codes if c not in (0, 20, 99))
game = state["game"]
checks = [
    ("scene", state["scene"], "Game"),
    ("state", game["state"], "Playing"),
    ("level", game["level"], 1),
    ("limit", game["limit"], limit),
    ("bricks in the wall", len(state["bricks"]), placed),
    ("bricks to clear", game["bricksLeft"], counted),
    ("CurrentLevel", state["prefs"].get("CurrentLevel"), 1),
    ("TargetLevel1", state["prefs"].get("TargetLevel1"), limit),
    ("balls", len(game["balls"]), 1),
]
failed = [c for c in checks if c[1] != c[2]]
for name, got, want in failed:
    print("%s: expected %r, got %r" % (name, want, got))
if game["balls"] and not game["balls"][0]["vy"] > 0:
    print("the ball is not going up: %r" % game["balls"][0]); failed.append(1)
sys.exit(1 if failed else 0)
' "$dir/state.json" "$src/data/levels/1.txt"

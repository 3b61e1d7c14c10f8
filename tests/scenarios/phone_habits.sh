#!/bin/sh
# The phone's habits through the real executable: losing focus in play pauses, the back key resumes after a
# count, and on the title the back key ends the run cleanly. Usage: phone_habits.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/play.txt" <<SCRIPT
wait 3
key space
wait 0.5
focus lost
wait 3
focus gained
frames 1
dump $dir/back.json
key escape
wait 3
dump $dir/resumed.json
SCRIPT
"$rebound" --headless --script "$dir/play.txt" --level 1 2>"$dir/log.txt" || {
    echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }
cat > "$dir/title.txt" <<SCRIPT
wait 1
key escape
wait 1
dump $dir/never.json
SCRIPT
status=0
"$rebound" --headless --script "$dir/title.txt" --scene Start 2>"$dir/title-log.txt" || status=$?

check() {  # file python-expression message
    python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" "$1" || {
        echo "$3"; fail=1; }
}
fail=0
shown='{w["name"]: w["visible"] for w in d["widgets"]}'
check "$dir/back.json" "d['game']['state'] == 'Pause' and $shown['_pauseCanvas']" "focus lost in play did not pause"
check "$dir/resumed.json" "d['game']['state'] == 'Playing' and not $shown['_pauseCanvas']" "escape on the pause screen did not resume"
[ "$status" = 0 ] || { echo "back on the title should end the run cleanly, got exit $status"; fail=1; }
[ ! -e "$dir/never.json" ] || { echo "the run went on after the game quit"; fail=1; }
if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail

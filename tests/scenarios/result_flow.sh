#!/bin/sh
# Loses level 3 by letting the ball fall past the paddle, watches the rewarded video to its end, continues,
# and checks that the ball is back with three more moves. Usage: result_flow.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/play.txt" <<SCRIPT
wait 3
key space
touch down 0.02 0.95
wait 6
touch up
wait 1
dump $dir/lost.json
tap _rewardButton
wait 5.5
tap AdCloseButton
wait 0.5
tap _continueButton
wait 2.5
dump $dir/continued.json
screenshot $dir/continued.png
SCRIPT
"$rebound" --headless --script "$dir/play.txt" --level 3 --ads fill=1,load=1s,length=5s 2>"$dir/log.txt" || {
    echo "rebound failed:"; tail -20 "$dir/log.txt"; exit 1; }

# The game section's own fields are the ones indented by four spaces in the dump.
field() { sed -n "s/^    \"$2\": \([^,]*\),*$/\1/p" "$1" | head -n 1; }
lost_state=$(field "$dir/lost.json" state)
lost_limit=$(field "$dir/lost.json" limit)
state=$(field "$dir/continued.json" state)
limit=$(field "$dir/continued.json" limit)
fail=0
[ "$lost_state" = '"Lose"' ] || { echo "expected a loss, got $lost_state"; fail=1; }
[ "$state" = '"Start"' ] || { echo "expected the ball back on the paddle, got $state"; fail=1; }
[ "$limit" = "$((lost_limit + 3))" ] || { echo "expected limit $((lost_limit + 3)), got $limit"; fail=1; }
grep -q '"reward_continue"' "$dir/continued.json" || { echo "no reward_continue event"; fail=1; }
[ -s "$dir/continued.png" ] || { echo "no screenshot"; fail=1; }
if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail

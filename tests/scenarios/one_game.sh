#!/bin/sh
# One game at a time on a data folder: while a game plays, a second start and the command line's transfers
# are refused with one line and exit status 2 and change nothing (the run under way is not taken for a
# crash's); once the first is killed, the next start goes ahead and keeps that run as the crash's.
# Usage: one_game.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
first=""
trap '[ -n "$first" ] && kill -9 "$first" 2>/dev/null; rm -rf "$dir"' EXIT
fail=0
say() { echo "$*"; fail=1; }
data=$dir/data
# Idle frames are cheap headless: ten hours of them still end in seconds, so the first game is stopped once
# it plays, holding its lock, and nothing it writes can race the checks.
printf 'wait 36000\n' > "$dir/long.txt"
printf 'wait 0.1\n' > "$dir/short.txt"
"$rebound" --headless --level 1 --script "$dir/long.txt" --data-dir "$data" 2>/dev/null >/dev/null &
first=$!
# Playing once its run under way is on disk.
for _ in $(seq 200); do
    [ -s "$data/replays/unfinished.replay" ] && break
    sleep 0.05
done
kill -STOP "$first"
[ -s "$data/replays/unfinished.replay" ] || say "the first game never got to play"
cp "$data/replays/unfinished.replay" "$dir/under-way.replay"
listing() { (cd "$data" && find . | sort); }
before=$(listing)

refused() {  # refused <what> <options...>
    what=$1
    shift
    status=0
    "$rebound" "$@" --data-dir "$data" 2>"$dir/err.txt" >/dev/null || status=$?
    [ "$status" = 2 ] || say "$what beside a game: expected exit 2, got $status"
    [ "$(wc -l < "$dir/err.txt")" = 1 ] || say "$what beside a game: expected one line: $(cat "$dir/err.txt")"
    grep -q "another game (process $first) is using" "$dir/err.txt" || say "$what: not told plainly: $(cat "$dir/err.txt")"
}
printf '0\n30\n100\n200\n300\n00 00 00 10 10 10 10 00 00 00\n' > "$dir/level.txt"
refused "a second game" --headless --script "$dir/short.txt"
refused "an own level's import" --import-level "$dir/level.txt"
refused "an export" --export "$dir/out.json"
[ ! -e "$data/crash.replay" ] || say "the second start took the run under way for a crash's"
[ ! -e "$dir/out.json" ] || say "the refused export wrote its file"
after=$(listing)
[ "$before" = "$after" ] || say "a refused start changed the folder: $(echo "$after" | tr '\n' ' ')"

# The lock goes with the process, however it ends.
kill -9 "$first"
wait "$first" 2>/dev/null || true
first=""
"$rebound" --headless --script "$dir/short.txt" --data-dir "$data" 2>"$dir/err.txt" >/dev/null ||
    say "a start after the game was killed: $(cat "$dir/err.txt")"
[ -s "$data/crash.replay" ] || say "the killed game's run was not kept as the crash's"
exit $fail

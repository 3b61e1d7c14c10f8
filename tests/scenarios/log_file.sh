#!/bin/sh
# The log in the data folder is a regular file or none: a FIFO in its place does not hang the start, a link
# does not send the log into the file it points at; the game plays on either way.
# Usage: log_file.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
say() { echo "$*"; fail=1; }
printf 'wait 0.5\n' > "$dir/play.txt"
play() {  # play <what> <data folder>
    status=0
    timeout 60 "$rebound" --headless --level 1 --script "$dir/play.txt" --data-dir "$2" 2>"$dir/err.txt" \
        >/dev/null || status=$?
    [ "$status" = 0 ] || say "$1: expected exit 0, got $status (124: it hung): $(tail -2 "$dir/err.txt")"
}
mkdir -p "$dir/fifo" "$dir/link"
mkfifo "$dir/fifo/rebound.log"
play "a FIFO named rebound.log" "$dir/fifo"
grep -q "is a pipe" "$dir/err.txt" || say "a FIFO log: not said: $(cat "$dir/err.txt")"
printf 'the player'"'"'s own notes\n' > "$dir/notes.txt"
ln -s "$dir/notes.txt" "$dir/link/rebound.log"
play "a link named rebound.log" "$dir/link"
[ "$(cat "$dir/notes.txt")" = "the player's own notes" ] || say "the log went into the file its link points at"
grep -q "is a link" "$dir/err.txt" || say "a linked log: not said: $(cat "$dir/err.txt")"
# A log refused leaves a command's answer its one line.
status=0
"$rebound" --export "$dir/out.json" --data-dir "$dir/link" 2>"$dir/err.txt" >"$dir/out.txt" || status=$?
[ "$status" = 0 ] || say "an export beside a linked log: exit $status: $(cat "$dir/err.txt")"
[ ! -s "$dir/err.txt" ] || say "an export beside a linked log said more than its line: $(cat "$dir/err.txt")"
exit $fail

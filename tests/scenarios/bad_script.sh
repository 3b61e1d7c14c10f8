#!/bin/sh
# A script with an unknown command, or a command with a bad argument, stops before it runs with exit
# status 2 and names the line. Usage: bad_script.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # check <what> <line> <script text>
    printf '%s\n' "$3" > "$dir/play.txt"
    status=0
    "$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" 2>"$dir/log.txt" || status=$?
    if [ "$status" != 2 ]; then echo "$1: expected exit status 2, got $status"; fail=1; fi
    if ! grep -q "line $2" "$dir/log.txt"; then echo "$1: the message does not name line $2:"; cat "$dir/log.txt"; fail=1; fi
    if [ -e "$dir/early.json" ]; then echo "$1: commands before the bad line ran"; fail=1; fi
}
check "unknown command" 4 "# a comment
dump $dir/early.json
wait 1
jump 3"
check "bad argument" 2 "frames 5
wait soon"
exit $fail

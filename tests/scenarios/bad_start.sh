#!/bin/sh
# Options that cannot start a game stop at once with exit status 2 and one line on stderr, and never make
# the store, nor even the data folder. Usage: bad_start.sh <rebound> <source-dir>
set -eu
rebound=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
printf 'wait 0.1\n' > "$dir/play.txt"
mkdir -p "$dir/nolevels/levels" "$dir/folder.txt"
mkfifo "$dir/fifo.txt"
count=$(ls "$src/data/levels" | grep -c '\.txt$')
check() {  # check <what> <words expected in the line> <options...>
    what=$1 words=$2
    shift 2
    rm -rf "$dir/data"
    status=0
    "$rebound" "$@" 2>"$dir/log.txt" >/dev/null || status=$?
    lines=$(wc -l < "$dir/log.txt")
    if [ "$status" != 2 ]; then echo "$what: expected exit status 2, got $status"; fail=1; fi
    if [ "$lines" != 1 ]; then echo "$what: expected one line on stderr, got $lines:"; head -5 "$dir/log.txt"; fail=1
    elif ! grep -q -- "$words" "$dir/log.txt"; then echo "$what: no '$words' in: $(cat "$dir/log.txt")"; fail=1; fi
    if [ -e "$dir/data" ]; then echo "$what: the data folder was made"; fail=1; fi
}
run="--headless --script $dir/play.txt --data-dir $dir/data"
check "level above the last" "there is no level $((count + 1))" $run --level $((count + 1))
check "level 0" "--level needs a level number" $run --level 0
check "missing resources" "resources folder '$dir/none' does not exist" $run --resources "$dir/none"
check "resources without levels" "holds no levels" $run --resources "$dir/nolevels"
check "empty data folder name" "--data-dir needs a folder name" --headless --script "$dir/play.txt" --data-dir ""
check "unknown scene" "there is no scene 'Bogus'" $run --scene Bogus
check "script is a folder" "is a folder" --headless --script "$dir/folder.txt" --data-dir "$dir/data"
check "script is a FIFO" "is not a regular file" --headless --script "$dir/fifo.txt" --data-dir "$dir/data"
check "script is a device" "is not a regular file" --headless --script /dev/zero --data-dir "$dir/data"
check "window run, missing level" "there is no level" --level $((count + 1)) --data-dir "$dir/data"
exit $fail

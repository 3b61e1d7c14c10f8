#!/bin/sh
# Scripts that are no scripts stop with exit status 2 before anything runs: a scene that does not exist
# (with its line), a file too large to be a script, a line of megabytes (echoed cut short and escaped).
# Usage: bad_script_input.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
expect() {  # expect <what> <words in the message>; runs $dir/play.txt
    status=0
    "$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" 2>"$dir/log.txt" || status=$?
    if [ "$status" != 2 ]; then echo "$1: expected exit status 2, got $status"; fail=1; fi
    if ! grep -q -- "$2" "$dir/log.txt"; then echo "$1: no '$2' in:"; head -c 600 "$dir/log.txt"; fail=1; fi
    if [ -e "$dir/early.json" ]; then echo "$1: commands before the bad line ran"; fail=1; fi
    if [ -e "$dir/data/prefs.db" ]; then echo "$1: the store was made"; fail=1; fi
    rm -rf "$dir/data"
}
printf 'dump %s/early.json\nwait 0.5\nscene Bogus\n' "$dir" > "$dir/play.txt"
expect "unknown scene" "line 3: there is no scene 'Bogus'"

python3 -c 'import sys; open(sys.argv[1], "w").write("# padding\n" * 600000)' "$dir/play.txt"
expect "script over the cap" "is larger than"

python3 -c 'import sys; open(sys.argv[1], "wb").write(b"\x1b[31m" + b"z" * 3000000 + b"\n")' "$dir/play.txt"
expect "a huge line" "unknown command '\\\\x1B\[31mzzz"
size=$(wc -c < "$dir/log.txt")
if [ "$size" -gt 1000 ]; then echo "a huge line: the message is $size bytes"; fail=1; fi
if grep -q "$(printf '\033')" "$dir/log.txt"; then echo "a huge line: the escape byte reached the terminal"; fail=1; fi
exit $fail

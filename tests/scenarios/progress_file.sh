#!/bin/sh
# The progress file from the command line: --export writes it, --import brings it back, a refused file
# exits 2 with one line and changes nothing, --import-undo puts the old progress back.
# Usage: progress_file.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
say() { echo "$*"; fail=1; }
gold() { "$rebound" --export "$dir/now.json" --data-dir "$1" >/dev/null && grep '"Gold"' "$dir/now.json" | tr -dc 0-9; }

# A store with some gold, made by exporting, editing and importing.
"$rebound" --export "$dir/fresh.json" --data-dir "$dir/data" >/dev/null || say "export of a fresh store failed"
sed 's/"Gold": 0/"Gold": 345/; s/"CurrentLevel": 0/"CurrentLevel": 3/' "$dir/fresh.json" > "$dir/rich.json"
"$rebound" --import "$dir/rich.json" --data-dir "$dir/data" >/dev/null || say "import of an edited export failed"
[ "$(gold "$dir/data")" = 345 ] || say "the imported gold is not in the store"

refused() {  # refused <what> <words expected in the line> <file text>
    printf '%s' "$3" > "$dir/bad.json"
    status=0
    "$rebound" --import "$dir/bad.json" --data-dir "$dir/data" 2>"$dir/err.txt" >/dev/null || status=$?
    [ "$status" = 2 ] || say "$1: expected exit status 2, got $status"
    [ "$(wc -l < "$dir/err.txt")" = 1 ] || say "$1: expected one line on stderr: $(cat "$dir/err.txt")"
    grep -q -- "$2" "$dir/err.txt" || say "$1: no '$2' in: $(cat "$dir/err.txt")"
    [ "$(gold "$dir/data")" = 345 ] || say "$1: the store changed"
}
refused "not JSON" "not JSON" "Gold = 5"
refused "wrong version" "version 9" '{"format": "Rebound progress", "version": 9, "progress": {}}'
refused "out of range" '"Gold" is -5, out of range' '{"format": "Rebound progress", "version": 1, "progress": {"Gold": -5}}'
refused "truncated" "ends too early" "$(head -c 100 "$dir/rich.json")"
status=0
"$rebound" --import "$dir/missing.json" --data-dir "$dir/data" 2>/dev/null >/dev/null || status=$?
[ "$status" = 2 ] || say "a missing file: expected exit status 2, got $status"

# An export onto one of the game's own files is refused with one line, and the store still holds its gold.
mkdir -p "$dir/data/replays"
ln -s "$dir/data/prefs.db" "$dir/link.db"
for own in "$dir/data/prefs.db" "$dir/data/prefs.db-wal" "$dir/data/progress-before-import.json" \
    "$dir/data/replays/best-1.replay" "$dir/data/replays" "$dir/data/../data/prefs.db" "$dir/link.db"; do
    status=0
    "$rebound" --export "$own" --data-dir "$dir/data" 2>"$dir/err.txt" >/dev/null || status=$?
    [ "$status" = 2 ] || say "--export $own: expected exit status 2, got $status"
    [ "$(wc -l < "$dir/err.txt")" = 1 ] || say "--export $own: expected one line: $(cat "$dir/err.txt")"
    grep -q "own files" "$dir/err.txt" || say "--export $own: not refused as the game's own: $(cat "$dir/err.txt")"
    [ "$(gold "$dir/data")" = 345 ] || say "--export $own: the store lost its gold"
done

# An export written whole is done, even when the store it read cannot save (here its file is a folder).
mkdir -p "$dir/nosave/prefs.db"
status=0
"$rebound" --export "$dir/nosave.json" --data-dir "$dir/nosave" >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || say "an export from a store that cannot save: expected exit 0, got $status"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$dir/nosave.json" || say "that export is not whole"

"$rebound" --import "$dir/fresh.json" --data-dir "$dir/data" >/dev/null || say "import of the fresh export failed"
[ "$(gold "$dir/data")" = 0 ] || say "the second import did not replace the gold"
"$rebound" --import-undo --data-dir "$dir/data" >/dev/null || say "--import-undo failed"
[ "$(gold "$dir/data")" = 345 ] || say "--import-undo did not put the old gold back"
exit $fail

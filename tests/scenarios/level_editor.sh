#!/bin/sh
# The level editor through the executable: painting, undo, mirror painting, saving and opening again in a new
# run, a test play that comes back to the same grid however it ends and saves no progress, a bad import that
# changes nothing, and the command line's import and export.
# Usage: level_editor.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
say() { echo "$*"; fail=1; }
run() {  # run <data folder> <script text>: exit status in $status
    printf '%s\n' "$2" > "$dir/script.txt"
    status=0
    "$rebound" --headless --window 540x960 --scene Editor --script "$dir/script.txt" --data-dir "$1" \
        2>"$dir/err.txt" >/dev/null ||
        status=$?
}
# check <dump> <python expression over d, the dump> <what it says>: gathered, and all judged at the end by one
# Python, which is slow to start.
printf 'import json, os\nbad = 0\ndef chk(path, test, what):\n    global bad\n    try:\n        ok = test(json.load(open(path)))\n    except Exception as e:\n        ok = False\n        what += " (" + repr(e) + ")"\n    if not ok:\n        print(what)\n        bad = 1\n' > "$dir/checks.py"
check() { printf 'chk(%s, lambda d: (%s), %s)\n' "'$1'" "$2" "'$3'" >> "$dir/checks.py"; }

# Painting, a drag, undo and redo, mirror painting; then saved.
run "$dir/data" "editor new
editor pick gold
editor paint 0 0
editor stroke 0 2 9 2
editor undo
dump $dir/undo.json
editor redo
editor mirror on
editor pick block
editor paint 1 5
editor pick eraser
editor paint 8 5
dump $dir/mirror.json
editor mirror off
editor pick red
editor paint 4 12
editor name Red Baron
editor save
dump $dir/saved.json"
[ "$status" = 0 ] || say "painting: exit $status: $(cat "$dir/err.txt")"
check "$dir/undo.json" "d['editor']['grid'][0] == '23 00 00 00 00 00 00 00 00 00' and d['editor']['grid'][2] == '00 '*9+'00' and d['editor']['canRedo']" \
    "undo did not take the whole drag back"
check "$dir/mirror.json" "d['editor']['grid'][5] == '00 '*9+'00' and d['editor']['grid'][2] == ' '.join(['23']*10)" \
    "the mirror did not paint and erase both columns"
check "$dir/saved.json" "d['editor']['saved'] and d['editor']['levels'][0]['name'] == 'Red Baron' and d['editor']['counts'] == {'bricks': 12, 'hits': 45, 'blocks': 0}" \
    "the level was not saved with its name and counts"
[ -f "$dir/data/my-levels/level-0001.txt" ] || say "no file under the store's own name"

# A new run opens it again; a test play comes back to the same grid, whether left, lost or won, and saves no
# progress of the shipped levels.
run "$dir/data" "editor open Red Baron
dump $dir/opened.json
editor limit 1
editor test
wait 2.5
key space
key escape
tap _pauseMapButton
wait 0.2
dump $dir/left.json
editor test
wait 2.5
key space
wait 8
dump $dir/lost.json
tap _trialEditorButton
wait 0.2
dump $dir/back.json"
[ "$status" = 0 ] || say "test play: exit $status: $(cat "$dir/err.txt")"
check "$dir/opened.json" "d['editor']['open'] and d['editor']['grid'][12] == '00 00 00 00 14 00 00 00 00 00'" \
    "the saved level did not open in a new run"
check "$dir/left.json" "d['scene'] == 'Editor' and d['editor']['grid'] == json.load(open('$dir/opened.json'))['editor']['grid']" \
    "leaving a test play did not come back to the same grid"
check "$dir/lost.json" "d['scene'] == 'Game' and d['game']['state'] == 'Lose' and d['game']['level'] == 0" \
    "the test play with one move was not lost"
check "$dir/back.json" "d['scene'] == 'Editor' and d['editor']['limit'] == 1 and not [k for k in d['prefs'] if k.isdigit() or k.startswith('TargetLevel') or k == 'CurrentLevel']" \
    "after a lost test play: not back in the editor, or progress was saved"

# Renamed from the list, typing on the keyboard the name panel opens.
run "$dir/data" "tap row1
tap _renameButton
$(for i in 1 2 3 4 5 6 7 8 9; do echo "key backspace"; done)
type Blue Max
key return
dump $dir/renamed.json"
[ "$status" = 0 ] || say "rename: exit $status: $(cat "$dir/err.txt")"
check "$dir/renamed.json" "[e['name'] for e in d['editor']['levels']] == ['Blue Max'] and d['editor']['levels'][0]['id'] == 'level-0001.txt'" \
    "renaming in the list did not keep the typed name under the same file"
# Certified on the spot, then a won test play goes back from the win screen and keeps the stars with the
# saved level.
run "$dir/won" "editor new
editor mirror on
editor pick red
editor paint 4 13
editor certify
dump $dir/certified.json
editor accept
editor save
editor test
wait 2.5
key space
wait 3
tap _trialEditorButton
wait 0.2
dump $dir/won.json"
[ "$status" = 0 ] || say "a won test play: exit $status: $(cat "$dir/err.txt")"
check "$dir/certified.json" "d['editor']['certification']['winnable'] == 'yes' and d['editor']['certification']['suggestion']['limit'] >= 1 and not d['editor']['certification']['running']" \
    "the certification did not find the level winnable with a suggested limit"
check "$dir/won.json" "d['scene'] == 'Editor' and d['editor']['stars'] >= 1 and d['editor']['levels'][0]['stars'] == d['editor']['stars'] and d['editor']['levels'][0]['winnable'] == 'yes' and d['editor']['limit'] == json.load(open('$dir/certified.json'))['editor']['certification']['suggestion']['limit'] and d['prefs'] == {}" \
    "a won test play: not back in the editor with its stars kept, or progress was saved"

# A bad import in a script stops it with one line and changes nothing; so does the command line's.
printf 'Dear diary,\nno level here.\n' > "$dir/bad.txt"
run "$dir/data" "editor import $dir/bad.txt"
[ "$status" = 2 ] || say "a bad import in a script: expected exit 2, got $status"
grep -q "not a number" "$dir/err.txt" || say "a bad import in a script: no reason given: $(cat "$dir/err.txt")"
status=0
"$rebound" --import-level "$dir/bad.txt" --data-dir "$dir/data" 2>"$dir/err.txt" >/dev/null || status=$?
[ "$status" = 2 ] || say "--import-level of a bad file: expected exit 2, got $status"
[ "$(wc -l < "$dir/err.txt")" = 1 ] || say "--import-level of a bad file: expected one line: $(cat "$dir/err.txt")"
[ "$(ls "$dir/data/my-levels")" = "level-0001.txt" ] || say "a refused import left something behind"

# Export, and import into another player's folder.
"$rebound" --export-level "Blue Max" "$dir/baron.txt" --data-dir "$dir/data" >/dev/null || say "--export-level failed"
"$rebound" --import-level "$dir/baron.txt" --data-dir "$dir/other" >/dev/null || say "--import-level failed"
cmp -s "$dir/baron.txt" "$dir/other/my-levels/level-0001.txt" || say "the imported level differs from the export"
status=0
"$rebound" --export-level "Nobody" "$dir/x.txt" --data-dir "$dir/data" 2>/dev/null >/dev/null || status=$?
[ "$status" = 2 ] || say "--export-level of an unknown name: expected exit 2, got $status"

# An export onto one of the game's own files is refused, and the store it would have hit still opens whole.
for own in prefs.db my-levels/level-0001.txt; do
    before=$(cksum < "$dir/data/$own")
    status=0
    "$rebound" --export-level "Blue Max" "$dir/data/$own" --data-dir "$dir/data" 2>"$dir/err.txt" >/dev/null || status=$?
    [ "$status" = 2 ] || say "--export-level onto $own: expected exit 2, got $status"
    [ "$(wc -l < "$dir/err.txt")" = 1 ] || say "--export-level onto $own: expected one line: $(cat "$dir/err.txt")"
    [ "$(cksum < "$dir/data/$own")" = "$before" ] || say "--export-level onto $own wrote over it"
done

# A bad editor line stops the script before anything runs.
run "$dir/data" "editor paint 10 0"
[ "$status" = 2 ] || say "a bad editor line: expected exit 2, got $status"
grep -q "line 1" "$dir/err.txt" || say "a bad editor line: no line number: $(cat "$dir/err.txt")"
printf 'os._exit(bad)\n' >> "$dir/checks.py"
python3 "$dir/checks.py" || fail=1
exit $fail

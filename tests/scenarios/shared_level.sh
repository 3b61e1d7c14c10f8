#!/bin/sh
# A level shared by its code through the executable: SHARE shows the code and copies it, PASTE in another
# player's MY LEVELS shows the level with PLAY and KEEP, its play saves nothing and comes back to it, KEEP
# adds it once; the command line's --share-level and --open-level; a damaged, cut or foreign code is refused
# in one line and changes nothing.
# Usage: shared_level.sh <rebound> <source-dir>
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
field() {  # field <dump> <python expression over d>
    python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"
}

run "$dir/a" "editor new
editor pick gold
editor stroke 0 3 9 3
editor pick red
editor paint 2 6
editor limit 25
editor name Gold Rush
editor save
editor share Gold Rush
dump $dir/shared.json"
[ "$status" = 0 ] || say "share: exit $status: $(cat "$dir/err.txt")"
code=$(field "$dir/shared.json" "d['editor']['sharedCode']")
case "$code" in R1*) ;; *) say "SHARE made no code: '$code'" ;; esac
# The link (or the code alone, in a build with no address of its own) went to the clipboard.
[ "$(field "$dir/shared.json" "len(d['shared']) == 1 and d['shared'][0].endswith(d['editor']['sharedCode'])")" = True ] ||
    say "SHARE did not hand the code to the clipboard"
[ "${#code}" -le 120 ] || say "the code is ${#code} characters long"

# The command line prints the same code.
printed=$("$rebound" --data-dir "$dir/a" --share-level "Gold Rush" | head -1)
[ "$printed" = "$code" ] || say "--share-level printed '$printed', the editor showed '$code'"

# Another player pastes it: the level shows, its play saves no progress and comes back to it, KEEP adds it.
run "$dir/b" "editor paste   $code
dump $dir/pasted.json
editor play
wait 2.5
key space
key escape
tap _pauseMapButton
wait 0.2
dump $dir/played.json
editor keep
dump $dir/kept.json
editor paste $code
editor keep
dump $dir/again.json"
[ "$status" = 0 ] || say "paste and keep: exit $status: $(cat "$dir/err.txt")"
[ "$(field "$dir/pasted.json" "d['editor']['shared']['name'] == 'Gold Rush' and d['editor']['levels'] == []")" = True ] ||
    say "a pasted link did not show its level before it was kept"
[ "$(field "$dir/played.json" "d['scene'] == 'Editor' and d['editor']['shared']['name'] == 'Gold Rush' and d['prefs'] == {}")" = True ] ||
    say "playing a shared level did not come back to it, or saved progress"
[ "$(field "$dir/kept.json" "d['editor']['shared'] is None and [(e['name'], e['winnable'], e['stars']) for e in d['editor']['levels']] == [('Gold Rush', 'unknown', 0)]")" = True ] ||
    say "KEEP did not add the level, uncertified"
[ "$(field "$dir/again.json" "len(d['editor']['levels'])")" = 1 ] || say "keeping the same level twice added it twice"
tail -n +5 "$dir/a/my-levels/level-0001.txt" > "$dir/a.level"
tail -n +5 "$dir/b/my-levels/level-0001.txt" > "$dir/b.level"
cmp -s "$dir/a.level" "$dir/b.level" || say "the kept level is not the shared one"

# --open-level adds it as --import-level would.
out=$("$rebound" --data-dir "$dir/c" --open-level "$code") || say "--open-level: exit $?"
case "$out" in *"'Gold Rush' added"*) ;; *) say "--open-level said: $out" ;; esac
[ -f "$dir/c/my-levels/level-0001.txt" ] || say "--open-level wrote no level"

# Damaged, cut, foreign: one line, exit 2, nothing written.
damaged=$(printf '%s' "$code" | sed 's/^\(R1...\)./\1_/')
[ "$damaged" = "$code" ] && damaged=$(printf '%s' "$code" | sed 's/^\(R1...\)./\1A/')
cut=$(printf '%s' "$code" | cut -c1-20)
for bad in "$damaged" "$cut" "X9abcdef" "R7$(printf '%s' "$code" | cut -c3-)"; do
    status=0
    "$rebound" --data-dir "$dir/d" --open-level "$bad" >/dev/null 2>"$dir/err.txt" || status=$?
    [ "$status" = 2 ] || say "--open-level '$bad': expected exit 2, got $status"
    [ "$(wc -l < "$dir/err.txt")" = 1 ] || say "--open-level '$bad' said more than one line: $(cat "$dir/err.txt")"
done
[ -e "$dir/d/my-levels" ] && [ -n "$(ls "$dir/d/my-levels")" ] && say "a refused code left a level behind"
run "$dir/d" "editor paste $cut
dump $dir/refused.json"
[ "$status" = 0 ] || say "pasting a cut code stopped the run: $(cat "$dir/err.txt")"
[ "$(field "$dir/refused.json" "d['editor']['shared'] is None and d['editor']['levels'] == []")" = True ] ||
    say "a cut code was shown or kept"
"$rebound" --data-dir "$dir/a" --share-level "Nobody" >/dev/null 2>&1 && say "--share-level of no level succeeded"
exit $fail

#!/bin/sh
# The daily level through the executable: --daily makes and certifies the date's level and plays it, the same
# wall in two runs; a won try keeps its stars, score and streak apart from the shipped levels' progress and
# spends no booster, and its recording as the day's best run, which --replay plays, the panel offers to watch
# and the progress file carries; the panel's SHARE gives the day's result; a bad --daily date is refused in
# one line.
# Usage: daily_level.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
say() { echo "$*"; fail=1; }
field() {  # field <dump> <python expression over d>
    python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"
}
run() {  # run <name> <options...>: the script in $dir/script.txt, exit status in $status
    name=$1
    shift
    status=0
    "$rebound" --headless --window 540x960 --script "$dir/script.txt" "$@" 2>"$dir/$name.err" >/dev/null || status=$?
}

# The level is made a slice a frame, so a second or two of frames pass before it opens.
printf 'wait 8\ndump %s/opened.json\n' "$dir" > "$dir/script.txt"
run first --daily 2027-01-06
[ "$status" = 0 ] || say "--daily: exit $status: $(tail -1 "$dir/first.err")"
cp "$dir/opened.json" "$dir/first.json"
run second --daily 2027-01-06
[ "$(field "$dir/first.json" "d['scene']")" = Game ] || say "--daily did not open the game"
[ "$(field "$dir/first.json" "sorted((b['row'], b['col'], b['type']) for b in d['bricks']) == sorted((b['row'], b['col'], b['type']) for b in json.load(open('$dir/opened.json'))['bricks']) and len(d['bricks']) > 0")" = True ] ||
    say "the same date built two different walls"
printf 'wait 8\ndump %s/other.json\n' "$dir" > "$dir/script.txt"
run other --daily 2027-01-07
[ "$(field "$dir/first.json" "sorted((b['row'], b['col'], b['type']) for b in d['bricks']) != sorted((b['row'], b['col'], b['type']) for b in json.load(open('$dir/other.json'))['bricks'])")" = True ] ||
    say "two dates built the same wall"

# Won by the strong player: the day's records, kept apart, nothing unlocked.
printf 'wait 6\nkey space\nwait 60\ndump %s/won.json\ntap _trialEditorButton\nwait 0.5\ntap _dailyShareButton\nwait 0.2\ndump %s/map.json\n' "$dir" "$dir" > "$dir/script.txt"
mkdir -p "$dir/data"
run won --daily 2027-01-04 --autoplay strong --data-dir "$dir/data" --now 2027-01-04T08:00:00
[ "$status" = 0 ] || say "a won daily level: exit $status: $(tail -1 "$dir/won.err")"
[ "$(field "$dir/won.json" "d['game']['state']")" = Won ] || say "the strong player did not win the certified daily level"
day=20822
[ "$(field "$dir/map.json" "d['prefs'].get('DailyStars$day', -1) >= 1 and d['prefs'].get('DailyScore$day', 0) > 0 and d['prefs'].get('DailyStreak') == 1 and d['prefs'].get('DailyLastDay') == $day")" = True ] ||
    say "the win was not kept in the daily records: $(field "$dir/map.json" "d['prefs']")"
[ "$(field "$dir/map.json" "not [k for k in d['prefs'] if k.startswith('TargetLevel') and k != 'TargetLevel1' or k in ('2', 'LastLevel')]")" = True ] ||
    say "the daily level unlocked or changed shipped progress: $(field "$dir/map.json" "d['prefs']")"
[ "$(field "$dir/map.json" "d['shared'][0].startswith('Rebound daily 2027-01-04: ') and ' moves' in d['shared'][0] and d['daily']['result'] in d['shared'][0]")" = True ] ||
    say "SHARE did not give the day's result: $(field "$dir/map.json" "d['shared']")"

# The win's recording: the day's best run, played by --replay, offered and shown by the panel, carried by the
# progress file to another data folder.
best="$dir/data/replays/daily-2027-01-04.replay"
[ -f "$best" ] || say "the won daily level left no best run"
status=0
"$rebound" --headless --replay "$best" >"$dir/replay.out" 2>"$dir/replay.err" || status=$?
[ "$status" = 0 ] && grep -q 'the daily level of 2027-01-04 reproduced: Won' "$dir/replay.out" ||
    say "--replay of the daily best run: exit $status: $(tail -1 "$dir/replay.err") $(cat "$dir/replay.out")"
[ "$(field "$dir/map.json" "[w['visible'] for w in d['widgets'] if w['name'] == '_dailyWatchButton'] == [True]")" = True ] ||
    say "the daily panel does not offer the best run"
printf 'scene Map\nwait 0.5\ntap _dailyButton\nframes 2\ntap _dailyWatchButton\nframes 2\n' > "$dir/script.txt"
run watch --data-dir "$dir/data" --now 2027-01-04T09:00:00
grep -q 'best run of the daily level of 2027-01-04 shown: Won' "$dir/data/rebound.log" ||
    say "the panel's watch did not show the day's best run"
status=0
"$rebound" --headless --data-dir "$dir/data" --export "$dir/progress.json" >/dev/null 2>&1 || status=$?
mkdir -p "$dir/other"
"$rebound" --headless --data-dir "$dir/other" --import "$dir/progress.json" >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] && cmp -s "$best" "$dir/other/replays/daily-2027-01-04.replay" ||
    say "the progress file did not carry the daily best run (exit $status)"

# Opening the panel starts the making; closing it lets the making finish but opens no game; PLAY then opens
# the level at once.
printf 'scene Map\nwait 0.5\ntap _dailyButton\nframes 3\ndump %s/p1.json\ntap closeDaily\nwait 8\ndump %s/p2.json\ntap _dailyButton\ntap _dailyPlayButton\nframes 2\ndump %s/p3.json\n' "$dir" "$dir" "$dir" > "$dir/script.txt"
run panel --now 2027-01-08T10:00:00
[ "$status" = 0 ] || say "the daily panel: exit $status: $(tail -1 "$dir/panel.err")"
[ "$(field "$dir/p1.json" "d['daily']['preparing']")" = True ] || say "opening the daily panel did not start making the level"
[ "$(field "$dir/p2.json" "d['scene'] == 'Map' and not d['daily']['preparing'] and d['daily']['certified'] is not None")" = True ] ||
    say "a closed panel did not finish the level in the background, or opened the game"
[ "$(field "$dir/p3.json" "d['scene']")" = Game ] || say "PLAY did not open the level made"

for bad in 2027-02-30 27-01-04 yesterday; do
    status=0
    "$rebound" --headless --script "$dir/script.txt" --daily "$bad" >/dev/null 2>"$dir/bad.err" || status=$?
    [ "$status" = 2 ] || say "--daily $bad: expected exit 2, got $status"
    [ "$(wc -l < "$dir/bad.err")" = 1 ] || say "--daily $bad said more than one line"
done
exit $fail

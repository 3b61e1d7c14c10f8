#!/bin/sh
# A dump or screenshot that cannot be written whole (a full disk, a missing folder) stops the run with
# exit status 2 and names the file; no half file is left under the real name or beside it.
# Usage: failed_writes.sh <rebound> <source-dir>
set -eu
rebound=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
mkdir "$dir/out"
check() {  # check <what> <command line of the script>
    printf 'frames 2\ndump %s/out/before.json\n%s\ndump %s/out/after.json\n' "$dir" "$2" "$dir" > "$dir/play.txt"
    status=0
    "$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data" 2>"$dir/log.txt" || status=$?
    target=${2#* }
    if [ "$status" != 2 ]; then echo "$1: expected exit status 2, got $status"; fail=1; fi
    if ! grep -q "line 3: .*cannot write.*$target" "$dir/log.txt"; then
        echo "$1: the message does not name line 3 and $target:"; grep rebound: "$dir/log.txt" || true; fail=1; fi
    if [ -e "$dir/out/after.json" ]; then echo "$1: the run went on"; fail=1; fi
    python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$dir/out/before.json" ||
        { echo "$1: the dump before is not whole"; fail=1; }
    rm -f "$dir/out/before.json"
}
check "dump on a full disk" "dump /dev/full"
check "screenshot on a full disk" "screenshot /dev/full"
check "dump into a missing folder" "dump $dir/out/missing/state.json"
check "screenshot into a missing folder" "screenshot $dir/out/missing/shot.png"
check "dump onto a folder" "dump $dir/out"

# A disk that fills part way through the picture: the file-size limit makes writes past 100 KB fail, as a
# full disk does. The screenshot taken before stays as it was, and no temporary is left beside it.
printf 'old picture' > "$dir/out/shot.png"
printf 'frames 2\nscreenshot %s/out/shot.png\n' "$dir" > "$dir/play.txt"
status=0
(trap '' XFSZ; ulimit -f 200; exec "$rebound" --headless --script "$dir/play.txt" --data-dir "$dir/data") \
    2>"$dir/log.txt" || status=$?
if [ "$status" != 2 ]; then echo "disk filling during a screenshot: expected exit status 2, got $status"; fail=1; fi
if [ "$(cat "$dir/out/shot.png")" != "old picture" ]; then echo "a cut-short screenshot replaced the old one"; fail=1; fi
rm -f "$dir/out/shot.png"

left=$(ls -A "$dir/out")
if [ -n "$left" ]; then echo "files left behind: $left"; fail=1; fi
exit $fail

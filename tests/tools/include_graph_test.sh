#!/bin/sh
# tools/include-graph --check on small trees: a clean one passes, and each kind of layer fault fails with
# a line that names it. Usage: include_graph_test.sh <source-dir>
set -eu
tool="$1/tools/include-graph"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0

# tree NAME "file:include" ... : a tree whose files hold one quoted (or <angled>) include each.
tree() {
    root="$dir/$1"; shift
    mkdir -p "$root/platform/core" "$root/gameplay" "$root/levels"
    echo '#pragma once' > "$root/platform/core/Behaviour.h"
    echo '#include "platform/core/Behaviour.h"' > "$root/gameplay/GameManager.h"
    echo '#include "gameplay/GameManager.h"' > "$root/levels/LevelsManager.cpp"
    for pair in "$@"; do
        file=${pair%%:*}
        mkdir -p "$root/$(dirname "$file")"
        echo "#include ${pair#*:}" >> "$root/$file"
    done
}

# expect NAME STATUS TEXT: --check on the tree exits with STATUS and, when TEXT is given, says it.
expect() {
    status=0
    python3 "$tool" --check --root "$dir/$1" >"$dir/$1.out" 2>"$dir/$1.err" || status=$?
    if [ "$status" != "$2" ]; then
        echo "$1: exit $status, expected $2"; cat "$dir/$1.err"; fail=1
    elif [ -n "$3" ] && ! grep -q "$3" "$dir/$1.err"; then
        echo "$1: no line saying \"$3\""; cat "$dir/$1.err"; fail=1
    fi
}

tree clean 'gameplay/GameManager.cpp:<vector>' 'screens/UiManager.cpp:"levels/LevelsManager.h"'
expect clean 0 ''
tree upward 'gameplay/GameManager.cpp:"screens/UiManager.h"'
expect upward 1 'gameplay includes screens, which is not below it'
tree sideways 'levels/LevelsManager.cpp:"paddle/PaddleScript.h"'
expect sideways 1 'levels includes paddle, which is not below it'
tree circle 'platform/core/Engine.cpp:"gameplay/GameManager.h"'
expect circle 1 'cycle between folders: gameplay <-> platform'
tree sdl 'services/SoundManager.cpp:<SDL2/SDL_mixer.h>'
expect sdl 1 'game folder services includes <SDL2/SDL_mixer.h>'
tree box2d 'paddle/PaddleScript.cpp:<box2d/box2d.h>'
expect box2d 1 'includes <box2d/box2d.h>'
tree sqlite 'progress/ShopManager.cpp:<sqlite3.h>'
expect sqlite 1 'includes <sqlite3.h>'
tree json 'map/Level.cpp:<nlohmann/json.hpp>'
expect json 1 'includes <nlohmann/json.hpp>'
# The engine's insides: the front ends only for the app and the browser, the document only for the catalogue.
tree frontend 'screens/UiManager.cpp:"platform/sdl/SdlWindow.h"'
expect frontend 1 "screens includes platform/sdl/SdlWindow.h, the window's front end: only app, browser may"
tree runner 'scenes/GameApp.cpp:"platform/headless/Script.h"'
expect runner 1 "scenes includes platform/headless/Script.h, the headless runner's front end: only app may"
tree page 'app/main.cpp:"platform/web/WebPage.h"'
expect page 1 "app includes platform/web/WebPage.h, the page's front end: only browser may"
tree document 'levels/LevelFile.cpp:"platform/store/FlatDocument.h"'
expect document 1 "levels includes platform/store/FlatDocument.h, the progress file's document: only keys may"
# Only the game folders are held to that: the engine and the app may use their libraries, and the insides are
# for those they are for.
tree engine 'platform/store/PlayerPrefs.cpp:<sqlite3.h>' 'app/StateDump.h:<nlohmann/json.hpp>' \
    'app/main.cpp:"platform/sdl/SdlWindow.h"' 'app/HeadlessRunner.cpp:"platform/headless/Script.h"' \
    'browser/main.cpp:"platform/web/WebPage.h"' 'keys/ProgressFile.cpp:"platform/store/FlatDocument.h"' \
    'platform/core/Engine.cpp:"platform/sdl/SdlWindow.h"'
expect engine 0 ''

if [ $fail = 0 ]; then echo "include-graph checks passed"; fi
exit $fail

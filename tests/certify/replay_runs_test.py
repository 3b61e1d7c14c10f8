#!/usr/bin/env python3
"""replay_runs.py on small copies of the tree (the first two levels and their runs): as committed it
passes, and each way the certification goes stale fails with the one line that says to run tools/certify.

    replay_runs_test.py --program build/tests/play-levels
"""

import argparse
import csv
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
LEVELS = 2


def tree(base, name, change=None):
    root = base / name
    (root / "tools").mkdir(parents=True)
    (root / "tests" / "certify").mkdir(parents=True)
    (root / "data" / "levels").mkdir(parents=True)
    (root / "docs" / "levels").mkdir(parents=True)
    shutil.copy(ROOT / "tools" / "certify", root / "tools" / "certify")
    shutil.copy(ROOT / "tests" / "certify" / "replay_runs.py", root / "tests" / "certify" / "replay_runs.py")
    for n in range(1, LEVELS + 1):
        shutil.copy(ROOT / "data" / "levels" / f"{n}.txt", root / "data" / "levels" / f"{n}.txt")
    with (ROOT / "docs" / "levels" / "runs.csv").open(newline="") as f:
        reader = csv.DictReader(f)
        fields = reader.fieldnames
        runs = [r for r in reader if int(r["level"]) <= LEVELS]
    if change:
        runs = change(root, runs)
    with (root / "docs" / "levels" / "runs.csv").open("w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=fields, lineterminator="\n")
        w.writeheader()
        w.writerows(runs)
    return root


def scores_changed(root, runs):
    for r in runs:
        if r["player"] != "strong":
            r["score"] = str(int(r["score"]) + 10)
    return runs


def wall_changed(root, runs):
    level = root / "data" / "levels" / "2.txt"
    lines = level.read_text().split("\n")
    lines[5] = "10" + lines[5][2:] if not lines[5].startswith("10") else "11" + lines[5][2:]
    level.write_text("\n".join(lines))
    return runs


def player_missing(root, runs):
    return [r for r in runs if r["player"] != "skilled"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, type=pathlib.Path)
    args = parser.parse_args()
    cases = [("as committed", None, 0, "every replayed run is as committed"),
             ("a run plays differently", scores_changed, 1, "score is now"),
             ("a wall changed", wall_changed, 1, "level 2: its wall has 0"),
             ("a player's runs missing", player_missing, 1, "skilled runs")]
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for i, (name, change, status, says) in enumerate(cases):
            root = tree(pathlib.Path(scratch), f"t{i}", change)
            done = subprocess.run([sys.executable, str(root / "tests" / "certify" / "replay_runs.py"), "--program",
                                   str(args.program.resolve()), "--budget", "0.6", "--draw", "7"],
                                  capture_output=True, text=True)
            lines = done.stdout.strip().split("\n")
            if done.returncode != status or says not in lines[-1]:
                print(f"{name}: exit {done.returncode}, expected {status} saying '{says}'\n{done.stdout}{done.stderr}")
                failed = 1
            elif status and "run tools/certify" not in lines[-1]:
                print(f"{name}: the failing line does not say to run tools/certify: {lines[-1]}")
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())

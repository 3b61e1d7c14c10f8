#!/usr/bin/env python3
"""The committed certification still describes the game: every level file's wall has its runs in
docs/levels/runs.csv for every player, and a sample of those runs, drawn afresh each time, plays again
exactly as committed. A change to the physics, the paddle, a player or a level file that was not followed by
tools/certify fails here, in one line.

    replay_runs.py --program build/tests/play-levels [--budget SECONDS] [--draw N]

The draw's seed is printed; REBOUND_RUNS_DRAW=N (or --draw N) draws the same sample again. The sample is
kept within --budget seconds of play (estimated from the committed runs: game seconds for the people,
look-aheads for the strong player), with at most one strong run.
"""

import argparse
import importlib.machinery
import os
import pathlib
import random
import subprocess
import sys
import types

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
STALE = "docs/levels/runs.csv no longer describes the game: run tools/certify"
# Seconds of CPU a run costs, as measured on the committed runs (a look-ahead is a short game of its own).
PER_GAME_SECOND, PER_LOOKAHEAD, PER_RUN = 0.0004, 0.003, 0.02


def load_certify():
    loader = importlib.machinery.SourceFileLoader("certify", str(ROOT / "tools" / "certify"))
    module = types.ModuleType(loader.name)
    module.__file__ = loader.path
    loader.exec_module(module)
    return module


def cost(run):
    return PER_RUN + PER_GAME_SECOND * float(run["seconds"]) + PER_LOOKAHEAD * int(run["lookaheads"])


def coverage_problem(certify, runs):
    """Why the runs do not cover the level files as they are, or None."""
    count = certify.level_count()
    have = {}
    for r in runs:
        key = (int(r["level"]), r["fingerprint"], r["player"])
        have[key] = have.get(key, 0) + 1
    for n in range(1, count + 1):
        fp = certify.fingerprint(certify.read_level(n)["rows"])
        for player, seeds in certify.SEEDS.items():
            if have.get((n, fp, player), 0) < seeds:
                return f"level {n}: its wall has {have.get((n, fp, player), 0)} {player} runs, not {seeds}"
    extra = [r for r in runs if int(r["level"]) > count]
    if extra:
        return f"runs of level {extra[0]['level']}, which has no file"
    return None


def draw(runs, rng, budget):
    order = list(runs)
    rng.shuffle(order)
    sample, spent, strong = [], 0.0, False
    for r in order:
        c = cost(r)
        if spent + c > budget or (r["player"] == "strong" and strong):
            continue
        sample.append(r)
        spent += c
        strong = strong or r["player"] == "strong"
    return sample


def replay(certify, program, run):
    return certify.play(program, int(run["level"]), run["player"], 1, certify.MAX_SECONDS, int(run["seed"]))[0]


def same(committed, now):
    """The first column that differs, or None. Numbers are compared as play-levels prints them."""
    for key, value in now.items():
        a = committed.get(key) or ""
        if isinstance(value, str):
            if a != value:
                return key
        elif a == "" or float(a) != float(value):
            return key
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, type=pathlib.Path)
    parser.add_argument("--budget", type=float, default=3.0, help="seconds of play the sample may cost")
    parser.add_argument("--draw", type=int, help="the seed of the draw (else REBOUND_RUNS_DRAW, else fresh)")
    args = parser.parse_args()
    certify = load_certify()
    runs = certify.load_runs()
    if not runs:
        print(f"{STALE} (there are no runs)")
        return 1
    problem = coverage_problem(certify, runs)
    if problem:
        print(f"{STALE} ({problem})")
        return 1
    seed = args.draw if args.draw is not None else int(os.environ.get("REBOUND_RUNS_DRAW", "0") or 0)
    if not seed:
        seed = random.SystemRandom().randrange(1, 2**31)
    sample = draw(runs, random.Random(seed), args.budget)
    print(f"replaying {len(sample)} of {len(runs)} committed runs, draw {seed} (REBOUND_RUNS_DRAW={seed} "
          "draws them again)")
    for r in sample:
        now = replay(certify, args.program.resolve(), r)
        key = same(r, now)
        if key:
            print(f"{STALE} (level {r['level']} {r['player']} seed {r['seed']}: {key} is now {now[key]}, "
                  f"committed {r[key]}; draw {seed})")
            return 1
    print("every replayed run is as committed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

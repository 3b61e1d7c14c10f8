#!/usr/bin/env python3
"""Each target of the build reaches the headers of its own folder and of those it links, and of no other.

Reads the table the build writes (one row a target: the folders its own and linked libraries give it, and the
include directories it compiles with) and asks the compiler, with each row's directories, which folders'
headers it finds. A folder found that the target does not link, or a linked one not found, is a fault; and an
include of a folder the target does not link must fail to compile, saying the header is not there.
Usage: include_paths_test.py TABLE COMPILER
"""
import os
import subprocess
import sys
import tempfile

# The engine's insides, and who may reach them besides what links the app: the window's, the runner's and
# the page's front ends for the browser's main, the engine's own tests, the benchmarks and the fuzz
# targets; the progress file's document for the catalogue alone.
INSIDES = {
    "platform/sdl/SdlWindow.h": lambda target, visible: "app" in visible or target in (
        "platform", "platform_tests", "rebound-web") or target.startswith(("bench_", "fuzz_")),
    "platform/headless/Script.h": lambda target, visible: "app" in visible or target in (
        "platform", "platform_tests") or target.startswith(("bench_", "fuzz_")),
    "platform/store/FlatDocument.h": lambda target, visible: target in ("platform", "platform_tests", "keys"),
}


def read_table(path):
    folders, rows = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "folders":
                folders = [x for x in fields[1].split(",") if x]
            elif len(fields) == 3:
                target, visible, dirs = fields
                rows.append((target, set(x for x in visible.split(",") if x), [d for d in dirs.split("|") if d]))
    return folders, rows


def header_of(stage_dirs, folder):
    """One header of the folder, found through the staged link that the folder's library hands out."""
    for d in stage_dirs:
        root = os.path.join(d, folder)
        if os.path.isdir(root):
            for dirpath, dirnames, filenames in os.walk(root):
                dirnames.sort()
                for name in sorted(filenames):
                    if name.endswith(".h"):
                        return os.path.relpath(os.path.join(dirpath, name), d).replace(os.sep, "/")
    return None


def compile_probe(compiler, dirs, text, work, extra):
    probe = os.path.join(work, "probe.cpp")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text)
    args = [compiler, "-std=c++20", *extra] + [f"-I{d}" for d in dirs] + [probe]
    return subprocess.run(args, cwd=work, capture_output=True, text=True)


def main():
    table, compiler = sys.argv[1], sys.argv[2]
    folders, rows = read_table(table)
    if not folders or not rows:
        print(f"include paths: {table} names no folders or no targets")
        return 1
    # Every folder's staged directory, whichever target hands it out: where its probe header is looked up.
    stage_dirs = sorted({d for _, _, dirs in rows for d in dirs if os.path.basename(d) in folders})
    headers = {}
    for folder in folders:
        headers[folder] = header_of(stage_dirs, folder)
        if headers[folder] is None:
            print(f"include paths: no header of {folder}/ is reachable through the build tree")
            return 1

    faults = []
    with tempfile.TemporaryDirectory() as work:
        for target, visible, dirs in rows:
            # Which folders the target's include directories reach, in one pass of the preprocessor.
            text = "".join(f'#if __has_include("{headers[f]}")\nfound {f}\n#endif\n' for f in folders)
            run = compile_probe(compiler, dirs, text, work, ["-E", "-P"])
            if run.returncode != 0:
                faults.append(f"{target}: the probe did not preprocess: {run.stderr.strip()}")
                continue
            text = "".join(f'#if __has_include("{h}")\nfound {h}\n#endif\n' for h in INSIDES)
            run = compile_probe(compiler, dirs, text, work, ["-E", "-P"])
            for inside, may in INSIDES.items():
                reached = f"found {inside}" in run.stdout.splitlines()
                if reached and not may(target, visible):
                    faults.append(f"{target} reaches the engine's {inside}, which is not for it")
                elif not reached and may(target, visible) and target in ("platform", "app"):
                    faults.append(f"{target} does not reach the engine's {inside}")
            run = compile_probe(compiler, dirs, "".join(
                f'#if __has_include("{headers[f]}")\nfound {f}\n#endif\n' for f in folders), work, ["-E", "-P"])
            found = {line.split()[1] for line in run.stdout.splitlines() if line.startswith("found ")}
            for f in folders:
                if f in found and f not in visible:
                    faults.append(f"{target} reaches {headers[f]} but does not link {f}")
                elif f not in found and f in visible:
                    faults.append(f"{target} links {f} but does not reach {headers[f]}")
            # And a plain include of a folder it does not link stops the compile for want of the header (one
            # folder a target: the matrix above covers the others).
            for f in [f for f in folders if f not in visible][:1]:
                run = compile_probe(compiler, dirs, f'#include "{headers[f]}"\n', work, ["-fsyntax-only"])
                said = headers[f] in run.stderr and ("No such file" in run.stderr or "not found" in run.stderr)
                if run.returncode == 0 or not said:
                    faults.append(f"{target}: including {headers[f]} did not fail for want of the header "
                                  f"(exit {run.returncode}): {run.stderr.strip()[:300]}")

    for fault in faults:
        print("include paths: " + fault)
    print(f"include paths: {len(rows)} targets, {len(folders)} folders, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

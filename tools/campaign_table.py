#!/usr/bin/env python3
"""Runs the solver on every level of the build list and prints the campaign
table: build index, file, name, idea, the solver's optimum (moves), the
states it explored and its seconds. A level whose solver optimum is not as
long as its recorded "solution" is flagged, as is one the solver could not
finish (its file should then say so in "solverNote").

  campaign_table.py [--solve PATH] [--data DIR] [--jobs N] [--max-states N] [--only N,M...]
"""
import argparse
import json
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--solve", default=os.path.join(ROOT, "build", "default", "tools", "solve"))
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2)))
    ap.add_argument("--max-states", type=int, default=600000)
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    only = {int(x) for x in a.only.split(",") if x}
    scenes = json.load(open(os.path.join(a.data, "build.json")))["scenes"]
    print("| build index | file | level | idea | optimum (moves) | states explored | solver s |")
    print("|---|---|---|---|---|---|---|")
    bad = 0
    for index, name in enumerate(scenes):
        if index < 2 or (only and index not in only):
            continue
        doc = json.load(open(os.path.join(a.data, "scenes", name)))
        recorded = doc.get("solution", "")
        run = subprocess.run([a.solve, "--content", a.data, "--level", str(index), "--jobs", str(a.jobs),
                              "--max-states", str(a.max_states), "--max-depth", "80"],
                             capture_output=True, text=True)
        sol = re.search(r"^solution (\S+) \((\d+) moves\)", run.stdout, re.M)
        stats = re.search(r"states explored (\d+), distinct (\d+), (\d+) states/s, ([\d.]+) s", run.stdout)
        states, secs = (stats.group(1), stats.group(4)) if stats else ("?", "?")
        if sol:
            optimum = sol.group(2)
            if len(sol.group(1)) != len(recorded):
                optimum += f" (recorded solution has {len(recorded)}!)"
                bad += 1
        else:
            optimum = f"best known {len(recorded)}" + ("" if doc.get("solverNote") else " (no solverNote!)")
            if not doc.get("solverNote"):
                bad += 1
        print(f"| {index} | {name[:-5]} | {doc.get('name', '?')} | {doc.get('idea', '')} | {optimum} | {states} | {secs} |",
              flush=True)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

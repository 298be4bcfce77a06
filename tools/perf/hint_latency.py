#!/usr/bin/env python3
"""Hint latency on every shipped level, through the headless runner's --hint.

  tools/perf/hint_latency.py TUMBLE DATA_DIR OUT.jsonl

TUMBLE is the runner's command, split as the shell would ("node
build/web/node/tumble_headless.js" for the wasm build).

For each level (build index 2 on): a hint asked at the start, after every
fifth move of the stored solution, and two and then three moves off it
halfway (the first of W A S D that is not the stored move there, twice and
three times; the two-off line comes first). One JSON object a line: level,
at (moves of the solution played), off (the letters off it), and the
runner's answer (hint, states, seconds, onPath, text).
"""
import json
import os
import shlex
import subprocess
import sys


def ask(tumble, data_dir, level, moves):
    cmd = shlex.split(tumble) + ["--headless", "--level", str(level), "--data-dir", data_dir, "--hint"]
    if moves:
        cmd += ["--moves", moves]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    for line in reversed(out.stdout.splitlines()):
        if line.startswith("{"):
            return json.loads(line)
    return {"error": (out.stderr.strip().splitlines() or ["no answer"])[-1]}


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    tumble, data_dir, out_path = argv[1:]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, "data", "build.json"), encoding="utf-8") as f:
        scenes = json.load(f)["scenes"]
    with open(out_path, "w", encoding="utf-8") as out:
        for level, scene in enumerate(scenes):
            if level < 2:
                continue
            with open(os.path.join(root, "data", "scenes", scene), encoding="utf-8") as f:
                solution = json.load(f).get("solution", "")
            asks = [(at, "") for at in range(0, len(solution), 5)]
            half = len(solution) // 2
            letter = next(c for c in "WASD" if c != solution[half])
            asks += [(half, letter * 2), (half, letter * 3)]
            for at, detour in asks:
                answer = ask(tumble, data_dir, level, solution[:at] + detour)
                answer.update({"level": level, "scene": scene, "at": at, "off": detour})
                out.write(json.dumps(answer) + "\n")
                out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

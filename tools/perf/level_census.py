#!/usr/bin/env python3
"""What each shipped level holds, counted from its scene file, to pick the
levels the performance figures are taken on.

  tools/perf/level_census.py [--busiest | --largest]

Prints one line per level (build index, file, blocks, bullets in flight,
devices, tiles, score), or with --busiest / --largest only the build index
and file of that level.

  blocks   moveable and prism blocks, and what launch tubes may throw in
  bullets  bullets in flight at once: a spawner fires every
           bulletsPerSecond/60 s (the field is a period, not a rate), at the
           bullet's speed, across the board's longest side
  devices  every other placed template (goal, spikes, gates, pads, buttons,
           tubes, spawners, walls, paths) and collapsing tiles
  tiles    cells of the level's tile maps
  busiest  most that moves (blocks + bullets); ties go to the higher score
           (blocks + bullets + devices)
  largest  most tiles
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def template_field(name, component, field, default):
    doc = load(os.path.join(ROOT, "templates", name + ".json"))
    for c in doc.get("components", []):
        if c.get("type") == component:
            return c.get(field, default)
    return default


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def census(index, file):
    doc = load(os.path.join(ROOT, "scenes", file))
    row = {"index": index, "file": file, "blocks": 0, "bullets": 0, "devices": 0, "tiles": 0}
    maps, legend = [], template_field("level-creator", "TileMap", "legend", {})
    spawners = []
    for o in walk(doc.get("objects", [])):
        t = o.get("template")
        over = o.get("overrides", {})
        if t in (None, "level-root"):
            continue
        if t == "level-creator":
            # A level may stack several tile maps (floors at other heights).
            maps.append(over.get("TileMap", {}).get("rows", []))
        elif t in ("moveable-box", "prism-block"):
            row["blocks"] += 1
        elif t == "launch-tube":
            row["devices"] += 1
            row["blocks"] += over.get("TubeScript", {}).get(
                "maxNumberOfObjectsInGame", template_field(t, "TubeScript", "maxNumberOfObjectsInGame", 1))
        elif t == "bullet-spawner":
            row["devices"] += 1
            spawners.append(over.get("BulletSpawnerScript", {}).get(
                "bulletsPerSecond", template_field(t, "BulletSpawnerScript", "bulletsPerSecond", 0)))
        else:
            row["devices"] += 1
    cells = [c for rows in maps for r in rows for c in r if c != "."]
    row["tiles"] = len(cells)
    # Collapsing tiles are the legend's yellow ones.
    row["devices"] += sum(1 for c in cells if legend.get(c, "").startswith("yellow"))
    side = max([0] + [len(rows) for rows in maps] + [len(r) for rows in maps for r in rows])
    speed = template_field("bullet", "BulletScript", "speed", 1)
    for per_second in spawners:
        period = per_second / 60.0
        if period > 0:
            row["bullets"] += math.ceil(side / speed / period)
    row["score"] = row["blocks"] + row["bullets"] + row["devices"]
    return row


def main():
    scenes = load(os.path.join(ROOT, "build.json"))["scenes"]
    rows = [census(i, f) for i, f in enumerate(scenes) if i >= 2]
    if len(sys.argv) == 2 and sys.argv[1] in ("--busiest", "--largest"):
        if sys.argv[1] == "--busiest":
            pick = max(rows, key=lambda r: (r["blocks"] + r["bullets"], r["score"], -r["index"]))
        else:
            pick = max(rows, key=lambda r: (r["tiles"], -r["index"]))
        print(pick["index"], pick["file"])
        return 0
    if len(sys.argv) != 1:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    print("index file           blocks bullets devices tiles score")
    for r in rows:
        print(f"{r['index']:5} {r['file']:14} {r['blocks']:6} {r['bullets']:7} {r['devices']:7} {r['tiles']:5} {r['score']:5}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

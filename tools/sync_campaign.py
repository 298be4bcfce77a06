#!/usr/bin/env python3
"""Brings the campaign's derived data in line with data/build.json.

Each level file carries its own star thresholds as a top-level
"bestNumMoves": [three-star limit, two-star limit]. This script writes them
into the level controller's table (data/templates/level-root.json, row n - 2
for build index n), lays the levels out on level-select pages of six
(data/templates/level-set-K.json) and lists the pages in
data/scenes/level-select.json. Run it after adding, removing or reordering
levels; tests/game/level/campaign_test.cpp checks that it has been run.

  sync_campaign.py [--data DIR]   (default: this checkout's data/)
"""
import json
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
PER_PAGE = 6
SLOTS = [([-510, 250], [-190, 690]), ([-160, 250], [160, 690]), ([190, 250], [510, 690]),
         ([-510, -220], [-190, 220]), ([-160, -220], [160, 220]), ([190, -220], [510, 220])]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def save(path, doc, indent=1):
    text = json.dumps(doc, indent=indent, ensure_ascii=False) + "\n"
    old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", os.path.relpath(path, DATA))


def main():
    global DATA
    args = sys.argv[1:]
    if args[:1] == ["--data"] and len(args) == 2:
        DATA = args[1]
    elif args:
        sys.exit("usage: sync_campaign.py [--data DIR]")
    scenes = load(os.path.join(DATA, "build.json"))["scenes"]
    levels = scenes[2:]
    rows = []
    for name in levels:
        doc = load(os.path.join(DATA, "scenes", name))
        row = doc.get("bestNumMoves")
        if not (isinstance(row, list) and len(row) == 2):
            sys.exit(f"{name}: needs a top-level \"bestNumMoves\": [three-star limit, two-star limit]")
        rows.append(row)

    root_path = os.path.join(DATA, "templates", "level-root.json")
    root = load(root_path)
    for child in root["children"]:
        for c in child.get("components", []):
            if c.get("type") == "GameController":
                c["bestNumMoves"] = rows
    save(root_path, root)

    pages = (len(levels) + PER_PAGE - 1) // PER_PAGE
    names = []
    for p in range(pages):
        children = []
        for s in range(PER_PAGE):
            i = p * PER_PAGE + s
            if i >= len(levels):
                break
            lo, hi = SLOTS[s]
            children.append({
                "name": f"Slot {s + 1}",
                "components": [{"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False,
                                "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "offsetMin": lo, "offsetMax": hi}],
                "children": [{"template": "level-select-button", "overrides": {
                    "LevelSelectionElementButtonScript": {"sceneIndex": i + 2},
                    "Number:Text": {"text": str(i + 1)}}}]})
        children.append({"name": "Page", "components": [{
            "type": "Text", "text": f"Page {p + 1} of {pages}", "fontSize": 50, "color": [0.2, 0.22, 0.28, 1],
            "alignment": 1, "raycastTarget": False, "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
            "offsetMin": [-300, -900], "offsetMax": [300, -740]}]})
        name = f"level-set-{p + 1}"
        names.append(name)
        save(os.path.join(DATA, "templates", name + ".json"), {"name": f"Level Set {p + 1}", "children": children})
    # Pages beyond the campaign's end go.
    k = pages + 1
    while os.path.exists(os.path.join(DATA, "templates", f"level-set-{k}.json")):
        os.remove(os.path.join(DATA, "templates", f"level-set-{k}.json"))
        print("removed", f"templates/level-set-{k}.json")
        k += 1

    select_path = os.path.join(DATA, "scenes", "level-select.json")
    select = load(select_path)

    def walk(objs):
        for o in objs:
            for c in o.get("components", []):
                if c.get("type") == "LevelSelectMenuScript":
                    c["levelSets"] = names
            walk(o.get("children", []))
    walk(select["objects"])
    save(select_path, select)


if __name__ == "__main__":
    main()

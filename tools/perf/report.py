#!/usr/bin/env python3
"""The figures of one tools/perf/measure.sh run, against their goals.

  tools/perf/report.py RESULTS_DIR [--write-doc DOC] [--plot-data FILE]

Prints the summary table (Markdown). --write-doc replaces the part of DOC
between its "measured:begin" and "measured:end" comment lines with the
summary, the details and the machine notes; --plot-data writes the
broad-phase medians for tools/perf/broadphase.gp. A figure whose raw
result is missing shows as "not measured".
"""
import glob
import json
import os
import re
import statistics
import sys

FRAME_BUDGET_US = 1e6 / 60 / 100  # 1% of a 60 Hz frame
RENDER_BUDGET_MS = 1000 / 60
STARTUP_GOAL = 1.6
# What a level session may add above a bare window on the same renderer.
RSS_ABOVE_BARE_GOAL_MB = 48
WEB_GOAL_BYTES = 3_000_000
# 600 KB as 600,000 bytes, the stricter reading.
FIRST_DOWNLOAD_GOAL_BYTES = 600_000
AFTER_TAP_FRAME_GOAL_MS = 50
WASM_RATIO_GOAL = 2.2
HINT_OFF_GOAL_S, HINT_OFF_WEB_GOAL_S = 1.0, 2.0
SIZES = [100, 300, 1000, 3000, 10000]
BULLET = ["BulletDbvt", "BulletSweep"]
BROAD_WORLDS = ["Ours", "BulletDbvt", "BulletSweep", "BulletDbvtEvents", "BulletSweepEvents",
                "BulletDbvtStatic", "BulletSweepStatic"]
BEGIN, END = "<!-- measured:begin", "<!-- measured:end -->"
MISSING = "not measured"


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


def read_json(path):
    text = read(path)
    try:
        return json.loads(text) if text else None
    except ValueError:
        return None


def read_json_text(text):
    try:
        return json.loads(text) if text else None
    except ValueError:
        return None


def callgrind_total(path):
    text = read(path) or ""
    m = re.search(r"^(?:totals|summary): (\d+)", text, re.M)
    return int(m.group(1)) if m else None


def medians(bench_json):
    """run_name -> (median real time, counters) from Google Benchmark's JSON."""
    out = {}
    for b in (bench_json or {}).get("benchmarks", []):
        if b.get("aggregate_name") == "median" or (b.get("run_type") == "iteration" and b["run_name"] not in out):
            out[b["run_name"]] = b
    return out


def fmt_us(v):
    if v is None:
        return MISSING
    return f"{v * 1000:.0f} ns" if v < 1 else (f"{v:.1f} µs" if v < 1000 else f"{v / 1000:.2f} ms")


def holds(ok):
    return MISSING if ok is None else ("yes" if ok else "**no** (why, and the plan: below)")


class Report:
    def __init__(self, out):
        self.out = out
        self.machine = {}
        for line in (read(os.path.join(out, "machine.txt")) or "").splitlines():
            key, _, value = line.partition(" ")
            self.machine.setdefault(key, []).append(value)
        self.picks = {}
        for line in (read(os.path.join(out, "picks.txt")) or "").splitlines():
            key, index, file = line.split()
            self.picks[key] = (int(index), file)
        self.census = (read(os.path.join(out, "census.txt")) or "").splitlines()
        self.commands = {}
        for line in (read(os.path.join(out, "commands.txt")) or "").splitlines():
            key, _, command = line.partition(" ")
            self.commands.setdefault(key, []).append(command)
        self.rows = []      # summary: budget, figure, goal, holds
        self.details = []   # Markdown sections

    def m(self, key, default=""):
        return self.machine.get(key, [default])[0]

    def cmd(self, *keys):
        """The commands behind a section: the first of each key, and how many ran."""
        lines = ["", "Commands, from the repository root, with `LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe "
                 "ALSOFT_DRIVERS=null` set (`$SCRATCH` is the run's scratch folder):", "", "```"]
        for key in keys:
            runs = self.commands.get(key)
            if not runs:
                lines.append(f"# {key}: {MISSING}")
                continue
            more = f"   # and {len(runs) - 1} more like it" if len(runs) > 1 else ""
            lines.append(runs[0] + more)
        return lines + ["```"]

    def level_name(self, key):
        index, file = self.picks.get(key, (None, None))
        return f"{file} (build index {index})" if file else MISSING

    # ---- frame
    def frame(self):
        bench = medians(read_json(os.path.join(self.out, "frame.json")))
        busiest = self.picks.get("busiest", (None, None))[1]
        frames = 600
        m = re.search(r"--frames (\d+)", (self.commands.get("frame-callgrind") or [""])[0])
        if m:
            frames = int(m.group(1))
        lines = ["#### Logic and physics of one frame, headless",
                 "",
                 "Each level's stored solution played on a loop through the controls (frame_bench); "
                 "mean wall time of `engine.Frame()` (median of the repetitions), and on a sample of the levels "
                 f"(every fourth of the census, the busiest and the largest) callgrind's instructions per frame "
                 f"({frames} frames; they move with the code, not with the machine's load).",
                 "",
                 "| Level | Mean | × 167 µs | Instructions per frame | Colliders on average |",
                 "|---|---|---|---|---|"]
        worst = None
        files = sorted({k.split("/")[1] for k in bench if k.startswith("Frame/")}
                       | {os.path.basename(p)[len("frame-"):-len(".callgrind")]
                          for p in glob.glob(os.path.join(self.out, "frame-level-*.json.callgrind"))})
        for file in files:
            ir = callgrind_total(os.path.join(self.out, f"frame-{file}.callgrind"))
            b = bench.get(f"Frame/{file}/manual_time")
            us = b["real_time"] if b else None
            col = b.get("colliders") if b else None
            if us is not None and (worst is None or us > worst[1]):
                worst = (file, us)
            mark = " (busiest)" if file == busiest else ""
            lines.append(f"| {file}{mark} | {fmt_us(us)} | "
                         + (f"{us / FRAME_BUDGET_US:.3f}" if us is not None else "") + " | "
                         + (f"{ir // frames:,}" if ir else "—") + " | "
                         + (f"{col:.1f}" if col is not None else "") + " |")
        wall = read(os.path.join(self.out, "frame-wall.txt"))
        if wall:
            lines += ["", f"Per-frame wall time over 6000 frames of the busiest level: `{wall.strip()}`."]
        if worst:
            lines += ["", f"Costliest level by mean: {worst[0]}, {fmt_us(worst[1])} "
                          f"({worst[1] / FRAME_BUDGET_US:.3f} × 167 µs)."]
        lines += self.cmd("frame", "frame-callgrind", "frame-wall")
        self.details.append("\n".join(lines))
        b = bench.get(f"Frame/{busiest}/manual_time") if busiest else None
        us = b["real_time"] if b else None
        self.rows.append([f"Logic and physics of a frame, busiest level ({self.level_name('busiest')})",
                          f"{fmt_us(us)} mean = {us / FRAME_BUDGET_US:.3f} × 1% of a 60 Hz frame" if us else MISSING,
                          "under 1 × (167 µs)", holds(None if us is None else us < FRAME_BUDGET_US)])

    # ---- engine floor
    def physics(self):
        bench = medians(read_json(os.path.join(self.out, "physics.json")))
        lines = ["#### The engine's floor",
                 "",
                 "physics_bench: a frame of an empty scene, and one physics step of a field of boxes "
                 "(a tenth triggers, a twentieth moving) with no game code; median wall time.",
                 "",
                 "| Benchmark | Median |",
                 "|---|---|"]
        for name in ["BM_EmptyFrame", "BM_PhysicsStep/100", "BM_PhysicsStep/1000", "BM_PhysicsStep/10000"]:
            b = bench.get(name)
            lines.append(f"| {name} | {fmt_us(b['real_time']) if b else MISSING} |")
        lines += self.cmd("physics")
        self.details.append("\n".join(lines))

    # ---- broad phase
    def broadphase(self, plot_data=None):
        bench = medians(read_json(os.path.join(self.out, "broadphase.json")))
        t = {(w, n): bench[f"{w}/{n}"]["real_time"] for w in BROAD_WORLDS for n in SIZES if f"{w}/{n}" in bench}
        ir = {}
        pairs = {}
        for w in BROAD_WORLDS:
            for n in SIZES:
                total = callgrind_total(os.path.join(self.out, f"broadphase-{w}-{n}.callgrind"))
                if total:
                    ir[(w, n)] = total / 20
                m = re.search(r"pairs (\d+)", read(os.path.join(self.out, f"broadphase-{w}-{n}.txt")) or "")
                if m:
                    pairs[(w, n)] = int(m.group(1))
        lines = ["#### Trigger detection against Bullet's broad phase",
                 "",
                 "Median wall time of one step (broadphase_bench, same boxes, same moves, one run). "
                 "Ours is the whole job (world boxes from the transforms, pairs, enters and leaves); "
                 "BulletDbvt and BulletSweep are Bullet's `btCollisionWorld::updateAabbs()` and "
                 "`computeOverlappingPairs()` with btDbvtBroadphase and bt32BitAxisSweep3 (the goal's yardstick); "
                 "…Events adds the exact test and the enters and leaves; …Static marks the boxes "
                 "that never move as static, which our engine is never told.",
                 "",
                 "| Colliders | " + " | ".join(BROAD_WORLDS) + " |",
                 "|---" * (len(BROAD_WORLDS) + 1) + "|"]
        for n in SIZES:
            lines.append(f"| {n:,} | " + " | ".join(fmt_us(t.get((w, n))) for w in BROAD_WORLDS) + " |")
        lines += ["", "Instructions per step (callgrind, 20 steps after 8 of warm-up) and overlapping trigger "
                      "pairs after them (the same for every world, or the comparison would be void):",
                  "",
                  "| Colliders | Ours | BulletDbvt | BulletSweep | BulletDbvtEvents | Pairs |",
                  "|---|---|---|---|---|---|"]
        for n in SIZES:
            cells = [f"{ir[(w, n)]:,.0f}" if (w, n) in ir else MISSING
                     for w in ["Ours", "BulletDbvt", "BulletSweep", "BulletDbvtEvents"]]
            found = {pairs[(w, n)] for w in ["Ours", "BulletDbvt", "BulletSweep", "BulletDbvtEvents"] if (w, n) in pairs}
            lines.append(f"| {n:,} | " + " | ".join(cells) + f" | {', '.join(map(str, sorted(found))) or MISSING} |")
        lines += ["", "![Trigger detection, time per step against colliders](performance-broadphase.png)"]
        lines += self.cmd("broadphase", "broadphase-callgrind")
        self.details.append("\n".join(lines))
        ok, figure = None, MISSING
        if all(("Ours", n) in t and all((w, n) in t for w in BULLET) for n in SIZES):
            ratios = [t[("Ours", n)] / min(t[(w, n)] for w in BULLET) for n in SIZES]
            worlds = ["Ours", "BulletDbvt", "BulletSweep", "BulletDbvtEvents"]
            agree = all(len({pairs.get((w, n)) for w in worlds}) == 1 for n in SIZES)
            ok = all(r <= 1 for r in ratios) and agree
            figure = ("ours ÷ the faster Bullet: " + ", ".join(f"{r:.2f}" for r in ratios) + " at "
                      + ", ".join(f"{n:,}" for n in SIZES) + " colliders")
            if not agree:
                figure += " (the pair counts differ: no comparison)"
            static = [n for n in SIZES if all((f"{w}Static", n) in t for w in BULLET)
                      and t[("Ours", n)] > min(t[(f"{w}Static", n)] for w in BULLET)]
            if static:
                figure += ("; Bullet told which boxes never move is faster at "
                           + ", ".join(f"{n:,}" for n in static) + " (details)")
        self.rows.append(["Trigger detection, 100 to 10,000 colliders, against Bullet", figure,
                          "ours no slower at every size (≤ 1)", holds(ok)])
        if plot_data:
            with open(plot_data, "w", encoding="utf-8") as f:
                f.write("# colliders " + " ".join(BROAD_WORLDS) + " (µs per step)\n")
                for n in SIZES:
                    f.write(f"{n} " + " ".join(f"{t[(w, n)]:.4f}" if (w, n) in t else "NaN" for w in BROAD_WORLDS) + "\n")

    # ---- start-up
    def startup(self):
        data = read_json(os.path.join(self.out, "startup.json"))
        res = {r["command"]: r for r in (data or {}).get("results", [])}
        bare, game = res.get("bare_window"), res.get("tumble")
        ratio = game["median"] / bare["median"] if bare and game else None
        lines = ["#### Start-up to the first presented frame",
                 "",
                 "Process start to the return of the first `glfwSwapBuffers` with the X server synced "
                 "(the probe tools/perf/first_present.cpp, preloaded, ends the process there), Xvfb, llvmpipe; "
                 "a fresh data folder each run; the file cache warm.",
                 "",
                 "| Program | Median | Mean ± σ | Min | Max | Runs |",
                 "|---|---|---|---|---|---|"]
        for name, r in (("bare GLFW window", bare), ("tumble (menu)", game)):
            if r:
                lines.append(f"| {name} | {r['median'] * 1000:.0f} ms | {r['mean'] * 1000:.0f} ± {r['stddev'] * 1000:.0f} ms |"
                             f" {r['min'] * 1000:.0f} ms | {r['max'] * 1000:.0f} ms | {len(r['times'])} |")
        lines += self.cmd("startup")
        self.details.append("\n".join(lines))
        self.rows.append(["Start-up to first presented frame, against a bare GLFW window (Xvfb)",
                          f"{game['median'] * 1000:.0f} ms against {bare['median'] * 1000:.0f} ms = {ratio:.2f} ×"
                          if ratio else MISSING, f"at most {STARTUP_GOAL} ×", holds(None if ratio is None else ratio <= STARTUP_GOAL)])

    # ---- rendering
    def render(self):
        lines = ["#### Rendering",
                 "",
                 f"{self.level_name('busiest')} with its solution playing, 1280×720 under Xvfb, Mesa's llvmpipe, "
                 "`tumble --bench-frames 600` (wall time per frame, vsync off, glFinish before the swap). "
                 "Each run's figures; the summary takes the median run.",
                 "",
                 "| Quality | Median | 99th percentile | Runs (median / p99, ms) |",
                 "|---|---|---|---|"]
        p99_medium = None
        for q, name in ((0, "low (0)"), (1, "medium (1)"), (2, "high (2)")):
            runs = []
            for path in sorted(glob.glob(os.path.join(self.out, f"render-q{q}-*.txt"))):
                m = re.search(r"median ([\d.]+) ms, p99 ([\d.]+) ms", read(path) or "")
                if m:
                    runs.append((float(m.group(1)), float(m.group(2))))
            if not runs:
                lines.append(f"| {name} | {MISSING} | | |")
                continue
            med = statistics.median(r[0] for r in runs)
            p99 = statistics.median(r[1] for r in runs)
            if q == 1:
                p99_medium = (med, p99)
            lines.append(f"| {name} | {med:.2f} ms | {p99:.2f} ms | " + ", ".join(f"{a:.2f} / {b:.2f}" for a, b in runs) + " |")
        lines += self.cmd("render")
        self.details.append("\n".join(lines))
        self.rows.append(["Rendering, busiest level, 1280×720, llvmpipe, medium quality",
                          f"median {p99_medium[0]:.2f} ms, p99 {p99_medium[1]:.2f} ms" if p99_medium else MISSING,
                          "p99 under 16.7 ms", holds(None if not p99_medium else p99_medium[1] < RENDER_BUDGET_MS)])

    # ---- memory
    def memory(self):
        def kb(name):
            text = read(os.path.join(self.out, name)) or ""
            nums = re.findall(r"^(\d+)$", text, re.M)
            return int(nums[-1]) if nums else None
        q1, q2, headless = kb("rss-window-q1.txt"), kb("rss-window-q2.txt"), kb("rss-headless.txt")
        bare = kb("rss-bare-window.txt")
        mb = lambda v: MISSING if v is None else f"{v / 1024:.1f} MB"
        own = None if q1 is None or bare is None else q1 - bare
        self.details.append("\n".join([
            "#### Peak resident set of a level session",
            "",
            f"{self.level_name('busiest')}, its solution played (1200 frames in the window), GNU time's maximum "
            "resident set size; MB are MiB.",
            "",
            "| Session | Peak RSS |",
            "|---|---|",
            f"| window, medium quality | {mb(q1)} |",
            f"| window, high quality | {mb(q2)} |",
            f"| bare GLFW window on the same renderer (60 frames) | {mb(bare)} |",
            f"| window, medium, less the bare window | {mb(own)} |",
            f"| headless (no GL, no sound) | {mb(headless)} |",
            *self.cmd("rss-window", "rss-bare", "rss-headless")]))
        self.rows.append(["Peak resident set, level session in a window (medium quality)",
                          f"{mb(q1)} ({mb(own)} above a bare GLFW window's {mb(bare)})" if own is not None else mb(q1),
                          f"at most the bare window + {RSS_ABOVE_BARE_GOAL_MB} MB",
                          holds(None if own is None else own / 1024 <= RSS_ABOVE_BARE_GOAL_MB)])

    # ---- web
    def web(self):
        sizes = {}
        for line in (read(os.path.join(self.out, "web-sizes.txt")) or "").splitlines():
            name, raw, gz = line.split()
            sizes[name] = (int(raw), int(gz))
        shipped = ["tumble.wasm", "tumble.js", "tumble.data"]
        total = sum(sizes[f][1] for f in shipped) if all(f in sizes for f in shipped) else None
        first = []
        for path in sorted(glob.glob(os.path.join(self.out, "web-first-frame-*.json"))):
            d = read_json(path)
            if d and "firstFrameMs" in d:
                first.append(d["firstFrameMs"])
        lines = ["#### Web",
                 "",
                 "The browser build (build/perf-web/site), each file compressed with `gzip -6`.",
                 "",
                 "| File | Bytes | gzip |",
                 "|---|---|---|"]
        for name, (raw, gz) in sizes.items():
            lines.append(f"| {name} | {raw:,} | {gz:,} |")
        if total is not None:
            lines.append(f"| wasm + js + data | {sum(sizes[f][0] for f in shipped):,} | {total:,} |")
        lines += ["", "Time to first frame: the browser test's own figure (`Module.firstFrameMs`, "
                      "`performance.now()` at the first frame, from navigation start) in headless Chromium "
                      "with SwiftShader, page served from loopback; runs: "
                      + (", ".join(f"{v} ms" for v in first) if first else MISSING) + "."]
        after = read_json(os.path.join(self.out, "web-first-download.json")) or {}
        download = after.get("firstDownload") or {}
        if download:
            lines += ["", "First download: every file the page fetched before the menu's first frame (resource timing "
                          "up to `Module.firstFrameMs`), counted as the `.gz` the build writes beside it (`gzip -9`): "
                          + ", ".join(download.get("files", [])) + f" = {download.get('gzip', 0):,} bytes; "
                          f"{download.get('asServed', 0):,} bytes as Chromium took them (brotli where offered). "
                          "The level previews come when the level select shows them."]
        if "longestFrameAfterTapMs" in after:
            lines += ["", f"After the first tap (Start on the menu): the first sound {after.get('firstSoundAfterTapMs')} ms "
                          f"after the tap's end; the longest gap between animation frames in the next 5 s "
                          f"{after['longestFrameAfterTapMs']} ms (that tap also loads the level select)"
                          + (f"; median {after['medianFrameAfterTapMs']} ms, {after.get('framesOver50MsAfterTap')} of "
                             f"{after.get('framesAfterTap')} frames over 50 ms" if "medianFrameAfterTapMs" in after else "")
                          + "."]
        lines += self.cmd("web-sizes", "web-first-frame", "web-first-download")
        self.details.append("\n".join(lines))
        gz = download.get("gzip")
        self.rows.append(["First download before the menu is drawn, gzip",
                          f"{gz:,} bytes" if gz else MISSING, f"at most {FIRST_DOWNLOAD_GOAL_BYTES:,} bytes (600 KB)",
                          holds(None if gz is None else gz <= FIRST_DOWNLOAD_GOAL_BYTES)])
        longest = after.get("longestFrameAfterTapMs")
        self.rows.append(["Longest frame in the 5 s after the first tap, headless Chromium",
                          f"{longest} ms (first sound {after.get('firstSoundAfterTapMs')} ms after the tap)"
                          if longest is not None else MISSING, f"under {AFTER_TAP_FRAME_GOAL_MS} ms",
                          holds(None if longest is None else longest < AFTER_TAP_FRAME_GOAL_MS)])
        self.rows.append(["Web transfer, wasm + js + data, gzip", f"{total / 1e6:.2f} MB" if total else MISSING,
                          "under 3 MB", holds(None if total is None else total < WEB_GOAL_BYTES)])
        self.rows.append(["Web time to first frame, headless Chromium",
                          f"{statistics.median(first):.0f} ms (median of {len(first)})" if first else MISSING,
                          "(no goal)", "—"])

    # ---- solver
    def solver(self):
        rates, explored = [], None
        for path in sorted(glob.glob(os.path.join(self.out, "solve-[0-9].txt"))):
            m = re.search(r"states explored (\d+), distinct (\d+), ([\d,]+) states/s", read(path) or "")
            if m:
                explored = (int(m.group(1)), int(m.group(2)))
                rates.append(int(m.group(3).replace(",", "")))
        ref = re.search(r"states explored (\d+), distinct (\d+), ([\d,]+) states/s", read(os.path.join(self.out, "solve-replay.txt")) or "")
        self.details.append("\n".join([
            "#### Solver",
            "",
            f"`solve --level N` at its default limits (breadth-first, every state played through the real game "
            f"headless; each state one move on from its parent where rewinds retrace the way, else a load and "
            f"replay), one job, on {self.level_name('solver')}, one of the two hardest boards: "
            + (f"{explored[0]} states explored ({explored[1]} distinct); runs: "
               + ", ".join(f"{r:,} states/s" for r in rates) if rates else MISSING) + ". "
            + "The replaying search it is checked against (`--replay`, first 2,000 states): "
            + (f"{int(ref.group(3).replace(',', '')):,} states/s." if ref else MISSING),
            *self.cmd("solver", "solver-replay")]))
        self.rows.append([f"Solver on {self.level_name('solver')}, one job",
                          f"{statistics.median(rates):,.0f} states/s" if rates else MISSING, "at least 15,000 states/s",
                          holds(None if not rates else statistics.median(rates) >= 15000)])

    # ---- wasm against native
    def replay(self):
        def runs(kind):
            found = []
            for path in sorted(glob.glob(os.path.join(self.out, f"replay-{kind}-*.txt"))):
                last = next((l for l in reversed((read(path) or "").splitlines()) if l.startswith("{")), None)
                d = read_json_text(last)
                if d:
                    found.append(d)
            return found
        native, wasm = runs("native"), runs("wasm")
        med = lambda rs, k: statistics.median(r[k] for r in rs) if rs else None
        lines = ["#### WebAssembly against native, the same replay",
                 "",
                 "tools/replay_bench.cpp, built natively (this build) and by the web build for node "
                 "(`-sENVIRONMENT=node`, the browser build's flags otherwise; node is V8, as Chromium): "
                 "every level loaded and its stored solution played through the controls at 1/60 s until "
                 "it is at rest, five times over, the state key hints look up taken after each letter. "
                 "Native and node runs in turn; the medians of the runs' sums, and the median of the ratios "
                 "of each wasm run to the native run before it (times inside the program, so node's own "
                 "start and the module's compilation are not counted).",
                 "",
                 "| Part | Native | wasm | wasm ÷ native |",
                 "|---|---|---|---|"]
        ratio = None
        for key, name in (("totalMs", "whole replay"), ("loadMs", "level loads"), ("frameMs", "frames"),
                          ("keyMs", "state keys")):
            n, w = med(native, key), med(wasm, key)
            # Each wasm run against the native run just before it: the load of that moment falls on both.
            pairs = [b[key] / a[key] for a, b in zip(native, wasm) if a.get(key)]
            r = statistics.median(pairs) if pairs else None
            if key == "totalMs":
                ratio = r
            lines.append(f"| {name} | {f'{n:,.0f} ms' if n else MISSING} | {f'{w:,.0f} ms' if w else MISSING} | "
                         + (f"{r:.2f} ×" if r else MISSING) + " |")
        n, w = med(native, "totalMs"), med(wasm, "totalMs")
        if n and w:
            lines += ["", f"The ratio of the medians, for comparison: {w / n:.2f} ×."]
        if native:
            lines += ["", f"Each run: {native[0]['levels']} levels, {native[0]['loads']} loads, "
                          f"{native[0]['frames']:,} frames, {native[0]['keys']:,} keys. Runs (native / wasm, ms): "
                          + ", ".join(f"{a['totalMs']:,.0f} / {b['totalMs']:,.0f}" for a, b in zip(native, wasm)) + "."]
        lines += self.cmd("replay-native", "replay-wasm")
        self.details.append("\n".join(lines))
        self.rows.append(["wasm ÷ native on the same replay (every level's solution, node)",
                          f"{ratio:.2f} × (median of {len(wasm)} runs in turn; {med(wasm, 'totalMs'):,.0f} ms "
                          f"against {med(native, 'totalMs'):,.0f} ms)"
                          if ratio else MISSING, f"at most {WASM_RATIO_GOAL} ×",
                          holds(None if ratio is None else ratio <= WASM_RATIO_GOAL)])

    # ---- hints
    def hints(self, name, where, off_goal_s):
        rows = []
        for line in (read(os.path.join(self.out, name)) or "").splitlines():
            d = read_json_text(line)
            if d:
                rows.append(d)
        web = where != "native"
        # The detours asked, by their length: two moves off, three moves off.
        detours = sorted({len(r["off"]) for r in rows if r.get("off")})
        words = {1: "One", 2: "Two", 3: "Three", 4: "Four"}
        lines = [f"#### Hint latency, {where}",
                 "",
                 ("`tumble --headless --level N --moves M --hint`" if not web else
                  "The headless runner built by the web build for node (`node build/…/node/tumble_headless.js`, "
                  "the browser's search without threads: a 4 ms slice a frame, and a frame each 1/60 s, "
                  "as a page gets them)")
                 + " on every level: the seconds from the asking to the "
                 "answer (the runner's own figure; on the stored solution's way it includes waiting for the way's "
                 "trace to come in, which starts with the level). On the way: at the start and after every fifth "
                 "move of the stored solution; off it: "
                 + " and ".join(f"{words.get(n, n)} moves".lower() for n in detours)
                 + " off halfway (the first of W A S D that is not the stored move, repeated).",
                 "",
                 "| Level | Start | Along the way (asks, largest) | On the way, no search | "
                 + " | ".join(f"{words.get(n, n)} off: hint, states, seconds" for n in detours) + " |",
                 "|---|---|---|---|" + "---|" * len(detours)]
        levels = sorted({r["level"] for r in rows})
        worst_on, worst_off, all_on = 0.0, 0.0, True
        worst_level = None
        for level in levels:
            mine = [r for r in rows if r["level"] == level]
            along = [r for r in mine if not r.get("off")]
            start = next((r for r in along if r.get("at") == 0), None)
            on = all(r.get("onPath") and r.get("states") == 0 for r in along)
            all_on &= on
            worst_on = max([worst_on] + [r.get("seconds", 0) for r in along])
            cells = []
            for n in detours:
                o = next((r for r in mine if len(r.get("off", "")) == n), {})
                if o.get("seconds", 0) > worst_off:
                    worst_off, worst_level = o["seconds"], level
                cells.append(f"{o.get('hint') or o.get('text') or o.get('error', MISSING)}, {o.get('states', '?')}, "
                             f"{o.get('seconds', 0) * 1000:.0f} ms" if o else MISSING)
            lines.append(f"| {mine[0]['scene']} (build {level}) | "
                         + (f"{start['seconds'] * 1000:.1f} ms" if start and "seconds" in start else MISSING) + " | "
                         + (f"{len(along)}, {max(r.get('seconds', 0) for r in along) * 1000:.1f} ms | " if along else " | ")
                         + f"{'yes' if on else '**no**'} | " + " | ".join(cells) + " |")
        if web:
            fig = read_json(os.path.join(self.out, "web-first-download.json")) or {}
            a, b = fig.get("hintOnTheWay"), fig.get("hintTwoMovesOff")
            if a or b:
                lines += ["", "In headless Chromium (the browser test's own figures, build 35): the hint at the start "
                              + (f"in {a['frames']} frames ({a['ms']} ms)" if a else MISSING) + ", two moves off "
                              + (f"in {b['frames']} frames ({b['ms']} ms)" if b else MISSING) + " from the H key."]
        lines += self.cmd("hints" if not web else "hints-web")
        self.details.append("\n".join(lines))
        self.rows.append([f"Hint on the stored solution's way, every level (start and every fifth move), {where}",
                          f"largest {worst_on * 1000:.1f} ms, no search: {'every ask' if all_on else 'not every ask'}"
                          if rows else MISSING, "the same frame (no search)", holds(None if not rows else all_on)])
        most = words.get(max(detours), max(detours)).lower() if detours else "two"
        self.rows.append([f"Hint up to {most} moves off the way, every level, {where}",
                          (f"largest {worst_off * 1000:.0f} ms" + (f" (build {worst_level})" if worst_level else ""))
                          if rows else MISSING,
                          f"under {off_goal_s:g} s", holds(None if not rows else worst_off < off_goal_s)])

    def summary(self):
        lines = ["| Budget | Figure | Goal | Holds |", "|---|---|---|---|"]
        lines += ["| " + " | ".join(r) + " |" for r in self.rows]
        return "\n".join(lines)

    def durations(self):
        """How long the run and each of its parts took."""
        stamps = []
        for key, values in self.machine.items():
            if key.startswith("at-"):
                try:
                    stamps.append((key[3:], int(values[0])))
                except ValueError:
                    pass
        stamps.sort(key=lambda kv: kv[1])
        if len(stamps) < 2:
            return "run time not recorded"
        parts = [f"{a} {(tb - ta) / 60:.1f}" for (a, ta), (_, tb) in zip(stamps, stamps[1:]) if a != "start"]
        return (f"the run took {(stamps[-1][1] - stamps[0][1]) / 60:.1f} min after the builds; by part (min): "
                + ", ".join(parts))

    def machine_notes(self):
        pk = {p.split()[0]: p.split()[1] for p in self.machine.get("package", [])}
        return "\n".join([
            "#### Machine",
            "",
            f"- measured {self.m('date')}, commit {self.m('commit')}",
            f"- {self.m('cpu')}, {self.m('memory')}, {self.m('kernel')}; a machine shared with other builds and tests: "
            f"load average (1, 5, 15 min) {self.m('load-start')} at the start, {self.m('load-end')} at the end; "
            "as each part began: " + ", ".join(f"{k[5:]} {v[0].split()[0]}" for k, v in self.machine.items()
                                               if k.startswith("load-") and k not in ("load-start", "load-end")),
            f"- {self.durations()}",
            f"- {self.m('compiler')}, RelWithDebInfo (-O2 -g)",
            f"- Mesa {pk.get('libgl1-mesa-dri', '?')} (llvmpipe), Bullet {pk.get('libbullet-dev', '?')}, "
            f"Google Benchmark {pk.get('libbenchmark-dev', '?')}, hyperfine {pk.get('hyperfine', '?')}, "
            f"valgrind {pk.get('valgrind', '?')}, emscripten {pk.get('emscripten', '?')}, node {pk.get('nodejs', '?')}, "
            f"Chromium {pk.get('chromium', '?')}",
            "",
            "Levels by tools/perf/level_census.py:",
            "",
            "```",
            *self.census,
            "```"])

    def document(self):
        quick = any("--benchmark_repetitions=2" in c for c in self.commands.get("frame", []))
        return "\n\n".join([f"Measured {self.m('date')}, commit {self.m('commit')}"
                            + (" (a quick run, `tools/bench.sh --quick`: fewer repetitions and runs)" if quick else "")
                            + ". "
                            "Written by `tools/bench.sh` (tools/perf/measure.sh, then this script); do not edit by hand.",
                            self.summary(), *self.details, self.machine_notes()])


def main(argv):
    if len(argv) < 2 or not os.path.isdir(argv[1]):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    opts = dict(zip(argv[2::2], argv[3::2]))
    r = Report(argv[1])
    r.frame()
    r.physics()
    r.broadphase(opts.get("--plot-data"))
    r.startup()
    r.render()
    r.memory()
    r.web()
    r.replay()
    r.solver()
    r.hints("hints.jsonl", "native", HINT_OFF_GOAL_S)
    r.hints("hints-web.jsonl", "wasm under node, paced as a browser", HINT_OFF_WEB_GOAL_S)
    doc = opts.get("--write-doc")
    if doc:
        text = read(doc)
        if text is None or BEGIN not in text or END not in text:
            print(f"report.py: {doc} has no '{BEGIN} ... {END}' part to rewrite", file=sys.stderr)
            return 1
        head, rest = text.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        marker = BEGIN + " (tools/bench.sh rewrites this part) -->"
        with open(doc, "w", encoding="utf-8") as f:
            f.write(head + marker + "\n\n" + r.document() + "\n\n" + END + tail)
        return 0
    print(r.summary())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

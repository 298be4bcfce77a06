#!/usr/bin/env bash
# Every figure of docs/performance.md, measured in one run, then a table of
# them with their goals:
#   - logic and physics of one frame, every shipped level, headless
#     (bench/frame_bench: Google Benchmark wall time; callgrind's
#     instruction count per frame on a sample of the levels);
#   - the engine's floor: an empty frame and a bare physics step
#     (bench/physics_bench);
#   - trigger detection from 100 to 10,000 colliders against Bullet's broad
#     phases on the same boxes (bench/broadphase_bench, both ways);
#   - start-up to the first presented frame under Xvfb, the game against a
#     bare GLFW window (tools/perf/bare_window.cpp), in one hyperfine run;
#   - rendering median and 99th percentile of the busiest level at 1280x720
#     on each quality level under Mesa's llvmpipe (tumble --bench-frames);
#   - peak resident set of a level session (GNU time);
#   - the web build's transfer size, gzip-compressed, its first download
#     (what the page fetches before the menu is drawn), its time to first
#     frame, and the first sound and longest frame after the first tap in
#     headless Chromium (the browser test's own figures);
#   - wasm against native on the same replay (tools/replay_bench.cpp, built
#     natively and for node), runs interleaved;
#   - the solver's states per second on the largest level (and the
#     replaying reference's);
#   - hint latency on every level through tumble --hint: at the start, after
#     every fifth move of the stored solution, two moves off it halfway
#     (tools/perf/hint_latency.py), natively and as wasm under node (the
#     browser's sliced search, a slice an animation frame).
# Levels are picked by tools/perf/level_census.py.
#
#   tools/perf/measure.sh [--write-doc] [--quick]
#
# tools/bench.sh runs this on the last commit for the report.
#
#   --write-doc  also rewrite the measured part of docs/performance.md and
#                its scaling plot, docs/performance-broadphase.png
#   --quick      fewer repetitions: a look, not figures for the report
#
# Builds in build/perf (and the browser build in build/perf-web when
# emscripten is installed), or in the folders TUMBLE_PERF_BUILD and
# TUMBLE_PERF_WEB name (tools/bench.sh passes build/default and build/web
# when they are configured as their presets make them); only the targets
# measured are built. Raw results go to $BUILD/results.
# TUMBLE_PERF_WEB= (empty) leaves the web out; TUMBLE_PERF_JOBS=N builds
# with N jobs (4). A whole run takes under 20 minutes on this machine shared
# with other builds (17.5 minutes at a load average of 25 to 48 on 15 threads).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh

WRITE_DOC=0
QUICK=0
for a in "$@"; do
  case "$a" in
    --write-doc) WRITE_DOC=1 ;;
    --quick) QUICK=1 ;;
    *) echo "usage: tools/perf/measure.sh [--write-doc] [--quick]" >&2; exit 2 ;;
  esac
done

BUILD=${TUMBLE_PERF_BUILD:-build/perf}
WEB=${TUMBLE_PERF_WEB-build/perf-web}
OUT=$BUILD/results
JOBS=${TUMBLE_PERF_JOBS:-4}
if ((QUICK)); then REPS=2 MIN_TIME=0.1 RUNS=5 RENDER_RUNS=1 FIRST_FRAME_RUNS=1 REPLAY_RUNS=1
else REPS=5 MIN_TIME=0.5 RUNS=20 RENDER_RUNS=3 FIRST_FRAME_RUNS=3 REPLAY_RUNS=5; fi
RENDER_FRAMES=600
# Instruction counts on every CALLGRIND_EVERY-th level of the census (and
# the busiest and the largest): they move with the code, not with the load,
# and a sample shows a change as well as every level would.
CALLGRIND_EVERY=4
CALLGRIND_FRAMES=600
REPLAY_ROUNDS=5

tumble_install_packages perf
echo "== build ($BUILD)"
if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then cmake --preset default -B "$BUILD" >/dev/null; fi
cmake --build "$BUILD" -j "$JOBS" --target tumble solve replay_bench frame_bench physics_bench broadphase_bench bare_window first_present >/dev/null
rm -rf "$OUT"
mkdir -p "$OUT"
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

TUMBLE=$BUILD/app/tumble
PROBE=$(realpath "$BUILD/tools/libfirst_present.so")
# One virtual screen of the window's size for each windowed run; the
# software renderer, no sound device.
INX=(xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp")
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe ALSOFT_DRIVERS=null

# Each command that makes a figure is written to commands.txt under a key
# (the report quotes the first of each key), then run.
run() {
  local key=$1 line
  shift
  line=$(printf ' %q' "$@")
  echo "$key${line//$SCRATCH/\$SCRATCH}" >>"$OUT/commands.txt"
  "$@"
}
# A windowed run once more if it fails: on a shared machine a start under
# Xvfb now and then fails to get its window.
again() {
  "$@" || { echo "measure.sh: a windowed run failed; once more" >&2; "$@"; }
}
# A part of the run: its title, and the load average as it starts.
part() {
  echo "== $2"
  echo "load-$1 $(cut -d' ' -f1-3 /proc/loadavg)" >>"$OUT/machine.txt"
  echo "at-$1 $(date +%s)" >>"$OUT/machine.txt"
}

# Settings for a quality level: a data folder of its own.
data_dir() {
  local d="$SCRATCH/data-$1"
  mkdir -p "$d"
  printf '{"ints": {"Quality Level": %d}, "floats": {}}\n' "$1" >"$d/settings.json"
  echo "$d"
}

echo "== machine"
{
  echo "date $(date -u +%Y-%m-%dT%H:%MZ)"
  if git rev-parse --git-dir >/dev/null 2>&1; then
    echo "commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- app game platform data web || echo ' (with uncommitted changes)')"
  else
    echo "commit ${TUMBLE_PERF_COMMIT:-unknown} (a copy of the tree without git)"
  fi
  echo "kernel $(uname -srm)"
  echo "cpu $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) threads"
  echo "memory $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)"
  echo "load-start $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "at-start $(date +%s)"
  echo "compiler $(c++ --version | head -1)"
  for p in libgl1-mesa-dri libbullet-dev libbenchmark-dev hyperfine valgrind emscripten nodejs chromium; do
    echo "package $p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo none)"
  done
} >"$OUT/machine.txt"

part levels "levels"
tools/perf/level_census.py >"$OUT/census.txt"
read -r BUSIEST BUSIEST_FILE < <(tools/perf/level_census.py --busiest)
read -r LARGEST LARGEST_FILE < <(tools/perf/level_census.py --largest)
echo "busiest $BUSIEST $BUSIEST_FILE" >"$OUT/picks.txt"
echo "largest $LARGEST $LARGEST_FILE" >>"$OUT/picks.txt"
# The solver's goal is set on build index 34, one of the two hardest boards (a one-way teleporter).
SOLVER_LEVEL=${TUMBLE_PERF_SOLVER_LEVEL:-34}
echo "solver $SOLVER_LEVEL $(python3 -c 'import json,sys; print(json.load(open("data/build.json"))["scenes"][int(sys.argv[1])])' "$SOLVER_LEVEL")" >>"$OUT/picks.txt"

part frame "frame: logic and physics, every level"
run frame "$BUILD/bench/frame_bench" --benchmark_repetitions="$REPS" --benchmark_min_time="$MIN_TIME" \
  --benchmark_out="$OUT/frame.json" --benchmark_out_format=json >/dev/null 2>"$OUT/frame-context.txt"
for f in $({ sed -n 's/^ *[0-9][0-9]* \(level-[^ ]*\.json\).*/\1/p' "$OUT/census.txt" | awk "NR % $CALLGRIND_EVERY == 1"
            echo "$BUSIEST_FILE"; echo "$LARGEST_FILE"; } | sort -u); do
  run frame-callgrind valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$OUT/frame-$f.callgrind" \
    "$BUILD/bench/frame_bench" --frames "$CALLGRIND_FRAMES" "$f" >"$OUT/frame-$f.txt" 2>/dev/null
done
run frame-wall "$BUILD/bench/frame_bench" --frames 6000 "$BUSIEST_FILE" >"$OUT/frame-wall.txt"

part physics "engine floor: an empty frame, a physics step"
run physics "$BUILD/bench/physics_bench" --benchmark_repetitions="$REPS" --benchmark_min_time="$MIN_TIME" \
  --benchmark_out="$OUT/physics.json" --benchmark_out_format=json >/dev/null 2>"$OUT/physics-context.txt"

part broadphase "broad phase: ours against Bullet"
run broadphase "$BUILD/bench/broadphase_bench" --benchmark_repetitions="$REPS" --benchmark_min_time="$MIN_TIME" \
  --benchmark_out="$OUT/broadphase.json" --benchmark_out_format=json >/dev/null 2>"$OUT/broadphase-context.txt"
for w in Ours BulletDbvt BulletSweep BulletDbvtEvents; do
  for n in 100 300 1000 3000 10000; do
    run broadphase-callgrind valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$OUT/broadphase-$w-$n.callgrind" \
      "$BUILD/bench/broadphase_bench" --steps 20 "$w" "$n" >"$OUT/broadphase-$w-$n.txt" 2>/dev/null
  done
done

part startup "start-up to the first presented frame"
START_DATA="$SCRATCH/start"
again run startup "${INX[@]}" hyperfine -N --warmup 3 --runs "$RUNS" --prepare "rm -rf $START_DATA" --export-json "$OUT/startup.json" \
  -n bare_window "env LD_PRELOAD=$PROBE $BUILD/tools/bare_window" \
  -n tumble "env LD_PRELOAD=$PROBE $TUMBLE --data-dir $START_DATA" >/dev/null

part render "rendering, level $BUSIEST, each quality level"
for q in 0 1 2; do
  d=$(data_dir "$q")
  for r in $(seq "$RENDER_RUNS"); do
    run render "${INX[@]}" "$TUMBLE" --level "$BUSIEST" --data-dir "$d" --moves @solution --bench-frames "$RENDER_FRAMES" \
      2>/dev/null | tail -1 >"$OUT/render-q$q-$r.txt"
  done
done

part rss "peak resident set of a level session"
for q in 1 2; do
  d=$(data_dir "$q")
  run rss-window "${INX[@]}" /usr/bin/time -f %M -o "$OUT/rss-window-q$q.txt" "$TUMBLE" --level "$BUSIEST" --data-dir "$d" \
    --moves @solution --frames 1200 >/dev/null 2>&1
done
# What the window and the software renderer take on their own.
run rss-bare "${INX[@]}" /usr/bin/time -f %M -o "$OUT/rss-bare-window.txt" "$BUILD/tools/bare_window" --frames 60 >/dev/null 2>&1
run rss-headless /usr/bin/time -f %M -o "$OUT/rss-headless.txt" "$TUMBLE" --headless --level "$BUSIEST" --data-dir "$(data_dir 1)" \
  --moves @solution >/dev/null 2>&1

if [[ -n "$WEB" ]] && command -v em++ >/dev/null 2>&1; then
  part web "web build ($WEB): transfer size and time to first frame"
  if [[ ! -f "$WEB/CMakeCache.txt" ]]; then cmake --preset web -B "$WEB" >/dev/null; fi
  cmake --build "$WEB" -j "$JOBS" >/dev/null
  # The headless builds for node: the replay and the runner's hints.
  cmake --build "$WEB" -j "$JOBS" --target replay_bench tumble_headless >/dev/null
  for f in tumble.wasm tumble.js tumble.data index.html page.js; do
    echo "$f $(stat -c %s "$WEB/site/$f") $(gzip -6 -c "$WEB/site/$f" | wc -c)"
    echo "web-sizes gzip -6 -c $WEB/site/$f | wc -c" >>"$OUT/commands.txt"
  done >"$OUT/web-sizes.txt"
  if command -v chromium >/dev/null 2>&1 && [[ -d web/node_modules/playwright-core ]]; then
    for r in $(seq "$FIRST_FRAME_RUNS"); do
      rm -f "$WEB/browser-test/figures.json"
      run web-first-frame env TUMBLE_SITE="$WEB/site" node --test --test-name-pattern='fills the phone' web/tests/ >/dev/null 2>&1 || true
      cp "$WEB/browser-test/figures.json" "$OUT/web-first-frame-$r.json" 2>/dev/null || true
    done
    rm -f "$WEB/browser-test/figures.json"
    run web-first-download env TUMBLE_SITE="$WEB/site" node --test --test-name-pattern='first download|menu to level 1|a hint on the hardest level' web/tests/ >/dev/null 2>&1 || true
    cp "$WEB/browser-test/figures.json" "$OUT/web-first-download.json" 2>/dev/null || true
  fi
fi

NODE_REPLAY=
if [[ -n "$WEB" && -f "$WEB/node/replay_bench.js" ]] && command -v node >/dev/null 2>&1; then NODE_REPLAY=$WEB/node/replay_bench.js; fi
part replay "the same replay, native and wasm"
# Every level's stored solution played $REPLAY_ROUNDS times over; native and node runs in turn, so the load falls on both.
for r in $(seq "$REPLAY_RUNS"); do
  run replay-native "$BUILD/tools/replay_bench" --rounds "$REPLAY_ROUNDS" >"$OUT/replay-native-$r.txt" 2>&1 || true
  if [[ -n "$NODE_REPLAY" ]]; then
    run replay-wasm node "$NODE_REPLAY" --rounds "$REPLAY_ROUNDS" >"$OUT/replay-wasm-$r.txt" 2>&1 || true
  fi
done

part solver "solver, level $SOLVER_LEVEL"
for r in 1 2 3; do run solver "$BUILD/tools/solve" --level "$SOLVER_LEVEL" >"$OUT/solve-$r.txt" 2>&1 || true; done
# The replaying search the step search is checked against, on part of the same search.
run solver-replay "$BUILD/tools/solve" --level "$SOLVER_LEVEL" --max-states 2000 --replay >"$OUT/solve-replay.txt" 2>&1 || true

part hints "hint latency, every level"
run hints python3 tools/perf/hint_latency.py "$TUMBLE" "$(data_dir 1)" "$OUT/hints.jsonl" || true
if [[ -n "$WEB" && -f "$WEB/node/tumble_headless.js" ]] && command -v node >/dev/null 2>&1; then
  part hints-web "hint latency, every level, wasm under node"
  run hints-web python3 tools/perf/hint_latency.py "node $WEB/node/tumble_headless.js" "$(data_dir 1)" "$OUT/hints-web.jsonl" || true
fi

echo "load-end $(cut -d' ' -f1-3 /proc/loadavg)" >>"$OUT/machine.txt"
echo "at-end $(date +%s)" >>"$OUT/machine.txt"

if ((WRITE_DOC)); then
  python3 tools/perf/report.py "$OUT" --write-doc docs/performance.md --plot-data "$OUT/broadphase.dat"
  gnuplot -e "data='$OUT/broadphase.dat'; out='docs/performance-broadphase.png'" tools/perf/broadphase.gp
  echo "== docs/performance.md and docs/performance-broadphase.png rewritten"
fi
python3 tools/perf/report.py "$OUT"

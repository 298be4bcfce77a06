#!/usr/bin/env bash
# Runs every benchmark and measurement of docs/performance.md on the last
# commit and rewrites the report's figures and plot.
#
#   tools/bench.sh [--quick]
#
# When the checkout has no changes the commit is measured where it is, in
# the preset build folders (build/default, build/web), so the builds a
# developer already has are reused and only what the run needs is rebuilt.
# With work in progress the commit is measured in a detached worktree of
# its own instead (build/perf-tree, with its builds inside it, kept from
# run to run), so the changes neither break the builds nor mix into the
# figures. tools/perf/measure.sh alone measures the working tree as it is.
# About 15 minutes on a quiet machine, builds aside; every build runs
# with 4 jobs (TUMBLE_PERF_JOBS), so the machine stays usable.
set -euo pipefail
cd "$(dirname "$0")/.."
TREE=build/perf-tree
QUICK=()
for a in "$@"; do
  case "$a" in
    --quick) QUICK=(--quick) ;;
    *) echo "usage: tools/bench.sh [--quick]" >&2; exit 2 ;;
  esac
done

# A preset's folder serves when it was configured as the preset makes it.
build_type() { sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null; }

commit=$(git rev-parse HEAD)
if [[ -z "$(git status --porcelain --untracked-files=normal -- . ':!build' ':!docs/performance.md' ':!docs/performance-broadphase.png')" ]]; then
  echo "== measuring commit $(git rev-parse --short HEAD) in this checkout"
  export TUMBLE_PERF_BUILD=build/default
  if [[ -f build/default/CMakeCache.txt && "$(build_type build/default)" != RelWithDebInfo ]]; then
    export TUMBLE_PERF_BUILD=build/perf
  fi
  if [[ -z "${TUMBLE_PERF_WEB+set}" ]]; then
    export TUMBLE_PERF_WEB=build/web
    if [[ -f build/web/CMakeCache.txt && "$(build_type build/web)" != Release ]]; then export TUMBLE_PERF_WEB=build/perf-web; fi
  fi
  tools/perf/measure.sh "${QUICK[@]}"
  OUT=$TUMBLE_PERF_BUILD/results
else
  if [[ ! -e "$TREE/.git" ]]; then
    git worktree prune
    git worktree add --detach "$TREE" "$commit" >/dev/null
  else
    git -C "$TREE" checkout -q --detach "$commit"
  fi
  # The browser test's one npm dependency, installed in this checkout.
  if [[ -d web/node_modules ]]; then ln -sfn "$PWD/web/node_modules" "$TREE/web/node_modules"; fi
  echo "== measuring commit $(git rev-parse --short HEAD) in $TREE (this checkout has changes)"
  (cd "$TREE" && tools/perf/measure.sh "${QUICK[@]}")
  OUT=$TREE/build/perf/results
fi
python3 tools/perf/report.py "$OUT" --write-doc docs/performance.md --plot-data "$OUT/broadphase.dat"
gnuplot -e "data='$OUT/broadphase.dat'; out='docs/performance-broadphase.png'" tools/perf/broadphase.gp
echo "== docs/performance.md and docs/performance-broadphase.png rewritten"

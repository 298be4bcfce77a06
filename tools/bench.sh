#!/usr/bin/env bash
# Runs every benchmark and measurement of docs/performance.md on the last
# commit and rewrites the report's figures and plot.
#
#   tools/bench.sh [--quick]
#
# The commit is measured in a detached worktree of its own (build/perf-tree,
# with its builds inside it), so work in progress in this checkout neither
# breaks the builds nor mixes into the figures; the worktree follows HEAD and
# rebuilds only what changed. tools/perf/measure.sh alone measures the
# working tree as it is.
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

commit=$(git rev-parse HEAD)
if [[ ! -e "$TREE/.git" ]]; then
  git worktree prune
  git worktree add --detach "$TREE" "$commit" >/dev/null
else
  git -C "$TREE" checkout -q --detach "$commit"
fi
# The browser test's one npm dependency, installed in this checkout.
if [[ -d web/node_modules ]]; then ln -sfn "$PWD/web/node_modules" "$TREE/web/node_modules"; fi

echo "== measuring commit $(git rev-parse --short HEAD) in $TREE"
(cd "$TREE" && tools/perf/measure.sh "${QUICK[@]}")
OUT=$TREE/build/perf/results
python3 tools/perf/report.py "$OUT" --write-doc docs/performance.md --plot-data "$OUT/broadphase.dat"
gnuplot -e "data='$OUT/broadphase.dat'; out='docs/performance-broadphase.png'" tools/perf/broadphase.gp
echo "== docs/performance.md and docs/performance-broadphase.png rewritten"

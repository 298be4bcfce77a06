#!/usr/bin/env bash
# Runs every benchmark and measurement of docs/performance.md and rewrites
# its figures and plot (tools/perf/measure.sh --write-doc; --quick for a look).
exec "$(dirname "$0")/perf/measure.sh" --write-doc "$@"

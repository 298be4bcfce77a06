#!/usr/bin/env bash
# Long soak: seeded random play on every shipped level under the address and
# undefined-behaviour sanitizers, for several seeds.
#   tools/soak.sh [SEED...]          seeds 1 to 10 when none are given
# TUMBLE_SOAK_FRAMES (default 40000) frames per level; TUMBLE_SOAK_JOBS
# (default 4) levels at once. Each seed's output goes to
# build/asan/soak/seed-N.log; the summary lists every failing level with the
# first line of its report. Exit status 1 when any level failed.
set -uo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

frames="${TUMBLE_SOAK_FRAMES:-40000}"
jobs="${TUMBLE_SOAK_JOBS:-4}"
seeds=("$@")
if ((${#seeds[@]} == 0)); then seeds=(1 2 3 4 5 6 7 8 9 10); fi

if [[ ! -f build/asan/CMakeCache.txt ]]; then cmake --preset asan >/dev/null || exit 1; fi
cmake --build build/asan -j "$jobs" --target soak_tests >/dev/null || exit 1

mkdir -p build/asan/soak
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=0
runs=0
summary=()
start=$SECONDS
for seed in "${seeds[@]}"; do
  log="build/asan/soak/seed-$seed.log"
  TUMBLE_SOAK_FRAMES="$frames" TUMBLE_SOAK_SEED="$seed" \
    ctest --test-dir build/asan -L soak -j "$jobs" --timeout 3600 --output-on-failure >"$log" 2>&1
  n=$(grep -c 'Test *#[0-9]*: ShippedLevels/Soak' "$log")
  bad=$(grep -c 'Test *#[0-9]*: ShippedLevels/Soak.*\*\*\*' "$log")
  runs=$((runs + n))
  failed=$((failed + bad))
  echo "seed $seed: $n levels, $bad failed ($((SECONDS - start)) s so far)"
  # The soak's own report names level, frame and seed; a sanitizer report or
  # an exception is given with the seed.
  while IFS= read -r line; do summary+=("$line"); done < <(
    grep -E '^level [0-9]+, frame [0-9]+, seed [0-9]+: ' "$log" | cut -c1-240
    grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|exception with description' "$log" | sort -u |
      sed "s/^/seed $seed: /" | cut -c1-240)
done
echo "== soak: $frames frames a level, seeds ${seeds[*]}: $runs runs, $failed failed, $((SECONDS - start)) s"
for line in "${summary[@]}"; do echo "$line"; done
((failed == 0))

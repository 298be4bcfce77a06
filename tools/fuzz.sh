#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each one
# for a bounded time on its committed seeds (tests/fixtures/fuzz/<target>/).
#
#   tools/fuzz.sh                 every target, 60 s each
#   tools/fuzz.sh 600 scene       one target for ten minutes
#   FUZZ_SECONDS=300 tools/fuzz.sh
#
# New inputs go to build/fuzz/corpus/<target>/ (kept between runs, never
# committed); a crash is written to build/fuzz/artifacts/<target>/ and makes
# the script fail after the other targets have run. To replay one:
#   build/fuzz/tools/fuzz/<target>_fuzz build/fuzz/artifacts/<target>/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS_ALL=(nrbf save_record moveables_info path_histories settings scene)
seconds="${FUZZ_SECONDS:-60}"
if [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
targets=("$@")
if ((${#targets[@]} == 0)); then targets=("${TARGETS_ALL[@]}"); fi
for t in "${targets[@]}"; do
  if [[ ! " ${TARGETS_ALL[*]} " =~ " $t " ]]; then
    echo "tools/fuzz.sh: unknown target '$t' (targets: ${TARGETS_ALL[*]})" >&2
    exit 2
  fi
done

source tools/setup.sh
TUMBLE_PACKAGES_BUILD+=(clang libclang-rt-dev)
tumble_install_packages build

build=build/fuzz
# clang 14 cannot emit the function-type check (-fsanitize=function) for
# coroutines built with coverage ("cannot represent a difference across
# sections"); that one check is left out.
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DTUMBLE_FUZZ=ON -DTUMBLE_WINDOW=OFF -DTUMBLE_TESTS=OFF -DTUMBLE_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(tumble_jobs)" --target $(printf '%s_fuzz ' "${targets[@]}")

# Seeds beyond each target's own folder.
extra_seeds() {
  case "$1" in
    nrbf) echo tests/fixtures/nrbf tests/fixtures/fuzz/save_record ;;
    save_record) echo tests/fixtures/nrbf ;;
    scene) echo data/scenes data/templates ;;
  esac
}

# The scene loader's dictionary: every string the shipped files use (keys,
# type and field names, template names), quoted as they stand in JSON.
scene_dict="$build/scene.dict"
grep -ohE '"[A-Za-z0-9 _/:.#-]{1,40}"' data/scenes/*.json data/templates/*.json | sort -u |
  sed 's/\\/\\\\/g; s/"/\\"/g; s/^/"/; s/$/"/' >"$scene_dict"

failed=()
summary=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/")
  if [[ "$t" == scene ]]; then args+=(-dict="$scene_dict"); fi
  log="$build/$t.log"
  echo "== fuzzing $t for ${seconds}s"
  status=0
  # shellcheck disable=SC2046
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/tools/fuzz/${t}_fuzz" "${args[@]}" "$corpus" "tests/fixtures/fuzz/$t" $(extra_seeds "$t") >"$log" 2>&1 ||
    status=$?
  runs=$(grep -oE 'stat::number_of_executed_units: +[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  rate=$(grep -oE 'stat::average_exec_per_sec: +[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo "?")
  files=$(find "$corpus" -type f | wc -l)
  if ((status != 0)); then
    failed+=("$t")
    summary+=("$(printf '%-15s FAILED (status %d), see %s' "$t" "$status" "$log")")
    grep -E '^==[0-9]+==ERROR|runtime error|SUMMARY|round trip|: ' "$log" | grep -v '^#' | head -5 || true
  else
    summary+=("$(printf '%-15s %10s runs  %7s/s  cov %5s  corpus %5s' "$t" "$runs" "$rate" "$cov" "$files")")
  fi
done

echo "== fuzzing summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "== faults found in: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi

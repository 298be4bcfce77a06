#!/usr/bin/env bash
# Installs what is missing (Debian), builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
tumble_install_packages test
tumble_configure_and_build default

echo "== unit and scenario tests (ctest)"
ctest --test-dir build/default --output-on-failure -j "$(tumble_jobs)" --timeout 600

if [[ "${TUMBLE_SKIP_ASAN:-0}" != 1 ]]; then
  echo "== the same suites under address and undefined-behaviour sanitizers"
  tumble_configure_and_build asan
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$(tumble_jobs)" --timeout 900
fi
if command -v em++ >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  echo "== the web build in headless Chromium, with real touch events"
  tumble_configure_and_build web
  (cd web && npm ci --no-audit --no-fund --loglevel=error && node --test tests/)
else
  echo "== web build and browser test skipped: needs emscripten, chromium and npm"
fi
echo "== all tests passed"

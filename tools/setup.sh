# Shared by play.sh and test.sh: Debian packages and the CMake build.

TUMBLE_PACKAGES_BUILD=(cmake g++ make pkg-config libglm-dev nlohmann-json3-dev libstb-dev
  libglfw3-dev libopenal-dev libgl1-mesa-dev fonts-dejavu-core)
TUMBLE_PACKAGES_TEST=(googletest libgtest-dev libbenchmark-dev libbullet-dev xvfb xauth libgl1-mesa-dri)
# The browser build (./play.sh --web), and for its test, Chromium.
TUMBLE_PACKAGES_WEB=(emscripten node-acorn fonttools brotli gzip)
TUMBLE_PACKAGES_TEST+=("${TUMBLE_PACKAGES_WEB[@]}" chromium)
# tools/perf/measure.sh: start-up timing, instruction counts, the scaling plot.
TUMBLE_PACKAGES_PERF=(hyperfine valgrind gnuplot-nox)

tumble_jobs() { nproc 2>/dev/null || echo 2; }

tumble_install_packages() {
  local want=("${TUMBLE_PACKAGES_BUILD[@]}")
  if [[ "$1" == test ]]; then want+=("${TUMBLE_PACKAGES_TEST[@]}"); fi
  if [[ "$1" == web ]]; then want+=("${TUMBLE_PACKAGES_WEB[@]}"); fi
  if [[ "$1" == perf ]]; then want+=("${TUMBLE_PACKAGES_TEST[@]}" "${TUMBLE_PACKAGES_PERF[@]}"); fi
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This script installs packages with apt-get (Debian). Please install: ${want[*]}" >&2
    exit 1
  fi
  local missing=()
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}"
    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
  fi
}

tumble_configure_and_build() {
  local preset="$1"
  local werror=OFF
  if [[ "${CI:-}" == true ]]; then werror=ON; fi
  if [[ ! -f "build/$preset/CMakeCache.txt" ]]; then
    cmake --preset "$preset" -DTUMBLE_WERROR=$werror >/dev/null
  else
    cmake -S . -B "build/$preset" -DTUMBLE_WERROR=$werror >/dev/null
  fi
  cmake --build "build/$preset" -j "$(tumble_jobs)"
}

#!/bin/sh
# The game in a real window under Xvfb: plays the first level (build index
# 2) for one move, writes a screenshot and checks it: the window's size, not
# blank, the player's colour (palette entry 0, black) where the camera
# centres the cube, and the white tiles' lit colour around it. Then a short
# --bench-frames run prints the frame times.
#
#   desktop_smoke.sh TUMBLE PNGCHECK OUTDIR
# Exit 77 (skipped) without Xvfb. The screenshot stays in OUTDIR.
set -eu
tumble=$1
pngcheck=$2
out=$3

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (Debian package xvfb)"
    exit 77
fi

mkdir -p "$out"
shot="$out/level-01.png"
rm -f "$shot"
work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "FAIL: Xvfb did not start:"
        cat "$work/xvfb.log"
        exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
# Mesa's software rasteriser gives OpenGL 3.3 core without a GPU; OpenAL's
# null device keeps the test quiet on machines with speakers.
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null
# Under the sanitizers: Mesa's driver leaves a block behind when GLFW
# unloads it, and once unloaded it has no name a suppression could match
# (a bare GLFW window shows the same). Our own leaks are caught by the
# headless suites.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

echo "== play one move of level 1 and take a screenshot"
"$tumble" --data-dir "$work/data" --level 2 --moves W --frames 120 --screenshot "$shot"
echo "screenshot: $shot"

echo "== check the picture"
# The camera frames the whole board between the HUD's bars: after one
# move forward the cube stands in the near left part of the board (the
# goal, black too, stands farther off, above it); the tiles' top faces, lit
# by the sun, are around it.
"$pngcheck" "$shot" --size 1280x720 --not-blank \
    --expect "player cube (black)" 0,0,0 16 0.38,0.46,0.48,0.64 2500 \
    --expect "white tiles" 244,237,222 24 0.3,0.3,0.7,0.75 3000

echo "== frame times"
"$tumble" --data-dir "$work/data" --level 2 --bench-frames 120

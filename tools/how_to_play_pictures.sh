#!/usr/bin/env bash
# Makes How to play's small pictures (data/textures/how-to-play-N.png, 160x120,
# one per section of data/text/how-to-play.txt) from the game's own pictures:
# 1-3 are cut from level previews (take those first with --capture-previews),
# 4 from a shot of level 14 with its bars (needs a window: xvfb-run on a
# server). Needs ImageMagick's convert. Usage: tools/how_to_play_pictures.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/default}"
textures="$root/data/textures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cut() {  # preview, gravity, crop offset, picture number
    convert "$textures/$1.png" -gravity "$2" -crop "512x384+0+$3" +repage -resize 160x120 -strip "$textures/how-to-play-$4.png"
}
cut 2 north 15 1   # the goal: level 1, the cube and its ring
cut 4 center 30 2  # colours: level 3's gates
cut 3 center 10 3  # the board: level 2's block to push
"$build/app/tumble" --level 15 --window 480x360 --frames 300 --screenshot "$work/help.png"
convert "$work/help.png" -crop 360x270+60+90 +repage -resize 160x120 -strip "$textures/how-to-play-4.png"  # help: the bars
ls -l "$textures"/how-to-play-*.png

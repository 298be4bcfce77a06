#!/usr/bin/env bash
# Installs what is missing (Debian), builds, and starts the game.
# Extra arguments go to the game (./play.sh --level 3).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
tumble_install_packages play
tumble_configure_and_build default
exec ./build/default/app/tumble "$@"

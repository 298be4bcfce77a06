#!/usr/bin/env bash
# Installs what is missing (Debian), builds, and starts the game.
# Extra arguments go to the game (./play.sh --level 3).
# ./play.sh --web builds the browser version and serves it on localhost
# (port 8080, or $TUMBLE_WEB_PORT).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
if [[ "${1:-}" == --web ]]; then
  port="${TUMBLE_WEB_PORT:-8080}"
  if [[ ! "$port" =~ ^[0-9]{1,5}$ ]]; then
    echo "play.sh: TUMBLE_WEB_PORT must be a port number, not \"$port\"" >&2
    exit 2
  fi
  tumble_install_packages web
  tumble_configure_and_build web
  echo "== Tumble in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
  exec python3 web/tools/serve.py build/web/site "$port"
fi
tumble_install_packages play
tumble_configure_and_build default
exec ./build/default/app/tumble "$@"

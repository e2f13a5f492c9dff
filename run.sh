#!/usr/bin/env bash
# Installs what is missing, builds the workstation and starts it, opening FILE when given.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
# ccache's direct mode can miss a header that appeared since an object was cached; the
# preprocessor mode always sees what a file really includes.
export CCACHE_NODIRECT=1
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

app=build/release/bin/millvane
if [ ! -x "$app" ]; then
  echo "The workstation is not built yet; the command line is: build/release/bin/millvane-cli --help"
  exit 0
fi
if [ $# -gt 0 ]; then
  exec "$app" "$(realpath "$1")"
fi
exec "$app"

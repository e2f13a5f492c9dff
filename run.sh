#!/usr/bin/env bash
# Installs what is missing, builds the workstation and starts it, opening FILE when given.
set -euo pipefail
# The file is named relative to where run.sh was started, not to the source folder.
file=()
if [ $# -gt 0 ]; then file=("$(realpath -- "$1")"); fi
cd "$(dirname "$0")"

./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
# ccache's direct mode can miss a header that appeared since an object was cached; the
# preprocessor mode always sees what a file really includes.
export CCACHE_NODIRECT=1
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

exec build/release/bin/millvane "${file[@]}"

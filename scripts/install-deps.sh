#!/usr/bin/env bash
# Installs, with apt, whatever the build and the tests need and this machine lacks.
# Quiet and quick when everything is there already; safe to run again.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev
          libbenchmark-dev clang libclang-rt-14-dev xvfb xauth ccache locales hershey-fonts-data)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The number tests run the readers and writers under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Creating the locale de_DE.UTF-8"
  if ! "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8; then
    echo "error: could not create the locale de_DE.UTF-8, which the tests need" >&2
    exit 1
  fi
fi

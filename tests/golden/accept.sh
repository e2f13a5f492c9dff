#!/usr/bin/env bash
# Takes the actual output of failed golden cases as their expected output.
# usage: tests/golden/accept.sh [SUITE/CASE...]   (default: every case with an actual output)
set -euo pipefail
cd "$(dirname "$0")"
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for f in */*/actual */*/actual.*; do
    [ -e "$f" ] || continue
    cases+=("$(dirname "$f")")
  done
fi
for c in $(printf '%s\n' "${cases[@]}" | sort -u); do
  for a in "$c"/actual "$c"/actual.*; do
    [ -e "$a" ] || continue
    name=${a##*/actual}
    mv "$a" "$c/expected$name"
    echo "accepted $c/expected$name"
  done
done

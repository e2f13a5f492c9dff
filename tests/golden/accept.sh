#!/usr/bin/env bash
# Takes the actual output of one failed golden case as its expected output, after showing the
# difference. usage: tests/golden/accept.sh [--yes] SUITE/CASE
# Without --yes it asks before taking anything over.
set -euo pipefail
cd "$(dirname "$0")"
yes=0
if [ "${1:-}" = "--yes" ]; then yes=1; shift; fi
if [ $# -ne 1 ] || [ ! -f "$1/cmd" ]; then
  echo "usage: tests/golden/accept.sh [--yes] SUITE/CASE   (one case, e.g. dump/r12_mixed)" >&2
  exit 2
fi
c=${1%/}
actuals=()
for a in "$c"/actual "$c"/actual_stderr "$c"/actual.*; do
  if [ -e "$a" ]; then actuals+=("$a"); fi
done
if [ ${#actuals[@]} -eq 0 ]; then
  echo "$c: nothing to accept (run the case first: ctest --preset release -R golden/$c)"
  exit 1
fi
# The expected name of an actual file: actual -> expected, actual_stderr -> expected_stderr,
# actual.NAME -> expected.NAME.
expected_of() { echo "$c/expected${1#"$c"/actual}"; }
for a in "${actuals[@]}"; do
  e=$(expected_of "$a")
  if [ -f "$e" ]; then diff -u "$e" "$a" || true; else echo "--- new: $e"; cat "$a"; fi
done
if [ $yes -eq 0 ]; then
  read -r -p "Take these over as the expected output of $c? [y/N] " answer
  [ "$answer" = y ] || [ "$answer" = Y ] || { echo "nothing changed"; exit 1; }
fi
for a in "${actuals[@]}"; do
  e=$(expected_of "$a")
  # An empty standard error is expected by having no file.
  if [ "$a" = "$c/actual_stderr" ] && [ ! -s "$a" ]; then rm -f "$a" "$e"; continue; fi
  mv "$a" "$e"
  echo "accepted $e"
done

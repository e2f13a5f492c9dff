#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS seconds on its seed corpus, one after the
# other, at low priority. New interesting inputs go to build/fuzz/corpus-new/<name>/ and crashes
# to build/fuzz/crashes/<name>/, not into git: keep a crash as a regression input by copying it
# into fuzz/corpus/<name>/ as crash-<short description> once it is fixed.
# usage: fuzz/run.sh SECONDS [NAME...]   (default: every fuzz_<name>.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [NAME...]}
shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    n=${f#fuzz/fuzz_}
    names+=("${n%.cpp}")
  done
fi

export CCACHE_BASEDIR="$PWD"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 --target "${names[@]/#/fuzz_}"

status=0
for n in "${names[@]}"; do
  fresh=build/fuzz/corpus-new/$n
  crashes=build/fuzz/crashes/$n
  mkdir -p "$fresh" "$crashes"
  dict=()
  if [ -f "fuzz/$n.dict" ]; then dict=(-dict="fuzz/$n.dict"); fi
  echo "== fuzz_$n for ${seconds}s"
  seeds=("fuzz/corpus/$n")
  if [ -f "fuzz/$n.seeds" ]; then
    while read -r folder; do [ -n "$folder" ] && seeds+=("$folder"); done < "fuzz/$n.seeds"
  fi
  nice -n 10 "build/fuzz/bin/fuzz_$n" -max_total_time="$seconds" -timeout=20 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "${dict[@]}" "$fresh" "${seeds[@]}" \
    || { echo "fuzz_$n found a problem: see $crashes/"; status=1; }
done
exit $status

#!/usr/bin/env bash
# Runs one golden case through millvane-cli (or, for the script suite, the workstation) and
# compares what it printed and wrote.
# usage: run_case.sh PROGRAM PROGRAM_FOLDER CASE_FOLDER WORK_FOLDER
# With GOLDEN_OWN_HOME=1 the program runs on a program folder of its own (a copy of the
# settings and catalogs, links to the rest), so that what it writes there stays in the case.
#
# A case folder holds:
#   cmd              the millvane-cli arguments on one line, split at blanks (no shell, no
#                    quoting); the working folder is a fresh copy of the case folder
#   expected         what the command must print on standard output
#   expected_stderr  what it must print on standard error (no file: nothing), with the program
#                    folder written as <home> and the working folder as <work>
#   expected.NAME    optional: the file NAME that the command must write
#   exit             optional: the exit code the command must give (default 0)
#   data             optional: fixtures of tests/data to copy into the working folder, one path
#                    (relative to tests/data) a line, so that a fixture is not kept twice
#   inputs           any other file
# On a mismatch the actual output is written beside the expected one (actual, actual_stderr,
# actual.NAME); tests/golden/accept.sh SUITE/CASE shows the difference and takes it over.
set -u
cli=$1 home=$2 case=$3 work=$4
data=$(cd "$(dirname "$0")/../data" && pwd)

rm -rf "$work"
mkdir -p "$work"
cp -R "$case"/. "$work"/
rm -f "$work"/expected "$work"/expected_stderr "$work"/expected.* "$work"/actual "$work"/actual_* \
  "$work"/actual.* "$work"/cmd "$work"/exit "$work"/data
if [ -f "$case/data" ]; then
  while read -r fixture; do
    [ -n "$fixture" ] || continue
    cp "$data/$fixture" "$work"/ || { echo "missing fixture tests/data/$fixture"; exit 1; }
  done < "$case/data"
fi

if [ "${GOLDEN_OWN_HOME:-0}" = 1 ]; then
  own="$work/.home"
  mkdir -p "$own"
  for f in "$home"/*.ini "$home"/*.mes; do cp "$f" "$own"/; done
  for d in fonts help icons machines; do
    if [ -e "$home/$d" ]; then ln -s "$(cd "$home/$d" && pwd -P)" "$own/$d"; fi
  done
  home=$own
  # Qt wants a private runtime folder.
  export XDG_RUNTIME_DIR="$work/.runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

read -r -a args < "$case/cmd"
want_exit=0
if [ -f "$case/exit" ]; then read -r want_exit < "$case/exit"; fi

cd "$work"
# A fixed date for the programs that carry one.
SOURCE_DATE_EPOCH=1767225600 "$cli" --home "$home" "${args[@]}" > "$work/.stdout" 2> "$work/.stderr.raw"
got_exit=$?
# Paths of this machine become placeholders, so that the expected text holds on any machine.
home_abs=$(cd "$home" && pwd -P)
work_abs=$(pwd -P)
# The offscreen platform's remark about window size hints is Qt's, not the program's.
sed -e "s#${home_abs%/}/\?#<home>/#g" -e "s#${work_abs%/}/\?#<work>/#g" \
  -e "/^This plugin does not support propagateSizeHints/d" "$work/.stderr.raw" > "$work/.stderr"
sed -i -e "s#${home_abs%/}/\?#<home>/#g" -e "s#${work_abs%/}/\?#<work>/#g" "$work/.stdout"

status=0
if [ "$got_exit" != "$want_exit" ]; then
  echo "exit code $got_exit, expected $want_exit; standard error:"
  cat "$work/.stderr"
  status=1
fi

# compare EXPECTED ACTUAL_FILE NAME_FOR_ACTUAL
compare() {
  if [ -f "$2" ] && cmp -s "$1" "$2"; then
    rm -f "$case/$3"
  else
    echo "mismatch: $(basename "$1")"
    if [ -f "$2" ]; then
      cp "$2" "$case/$3"
      diff -u "$1" "$2" | head -40
    else
      echo "  (not written)"
    fi
    status=1
  fi
}

compare "$case/expected" "$work/.stdout" actual
if [ -f "$case/expected_stderr" ]; then
  compare "$case/expected_stderr" "$work/.stderr" actual_stderr
elif [ -s "$work/.stderr" ]; then
  compare /dev/null "$work/.stderr" actual_stderr
else
  rm -f "$case/actual_stderr"
fi
for want in "$case"/expected.*; do
  [ -e "$want" ] || continue
  name=${want##*/expected.}
  compare "$want" "$work/$name" "actual.$name"
done
exit $status

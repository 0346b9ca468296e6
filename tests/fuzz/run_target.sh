#!/bin/sh
# Runs one fuzz target over its seeds: run_target.sh TARGET CORPUS SEED... [-- OPTION...]
# Each seed file is used as it is; a project text (.tramola) also as its compressed form and a
# CSV file also in Shift_JIS. New inputs go to the folder CORPUS (empty: a temporary one,
# removed afterwards); OPTIONs are passed to the target (libFuzzer's -runs=, -seed=, ...).
set -eu
target=$1
corpus=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds"
n=0
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  n=$((n + 1))
  base="$work/seeds/$n-$(basename "$1")"
  cp "$1" "$base"
  case "$1" in
    *.tramola) gzip -9 -n -c "$1" >"$base.trmd" ;;
    *.csv) sed '1s/^\xEF\xBB\xBF//' "$1" | iconv -f UTF-8 -t SHIFT_JIS >"$base.sjis" 2>/dev/null ||
      rm -f "$base.sjis" ;;
  esac
  shift
done
[ $# -gt 0 ] && shift
if [ -z "$corpus" ]; then
  corpus="$work/corpus"
fi
mkdir -p "$corpus"
exec_status=0
"$target" "$@" "$corpus" "$work/seeds" || exec_status=$?
exit "$exec_status"

#!/usr/bin/env bash
# Runs one end-to-end test of a sanitized build (TAGVANE_SANITIZE): every
# run of the program, however the test starts it and wherever its stderr
# goes, writes its sanitizer reports into a folder of their own, and any
# report there fails the test, whatever the test itself concluded.
# usage: sanitized.sh test-script path/to/tagvane source-dir
set -uo pipefail
script=$1
shift
reports=$(mktemp -d /tmp/tagvane-sanitizer.XXXXXX)
# Runs as another user (the tests that need one run the program as nobody)
# report here too.
chmod 1777 "$reports"
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$reports/report"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$reports/report"
bash "$script" "$@"
status=$?
shopt -s nullglob
found=("$reports"/report.*)
if [ ${#found[@]} != 0 ]; then
  echo "FAIL: the sanitizers reported faults in ${#found[@]} run(s) of the program:"
  cat "${found[@]}"
  exit 1
fi
exit "$status"

#!/usr/bin/env bash
# An address copied by another program becomes a bookmark tagged "tag1"
# at the clipboard timer's next ticks (800 ms each; the time taken is
# printed, the test waits as long as a loaded machine needs), and only once.
# usage: clipboard_capture.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" language.txt
{
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  printf 'DejaVu Sans^-settings-Font-Name^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
} > "$dir/links.txt"

in_xvfb '
  start_tagvane
  address="https://copied.example/path?q=1&r=2"
  start=$(date +%s%N)
  printf %s "$address" | xclip -selection clipboard -quiet &
  clip=$!
  deadline=$((start + 20000000000))
  found=""
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    if grep -qF "$address^tag1^0^" links.txt; then found=yes; break; fi
    sleep 0.05
  done
  echo "after $((($(date +%s%N) - start) / 1000000)) ms: ${found:-not found}"
  # Later ticks (two at least) find it stored and add nothing.
  sleep 1.7
  echo "lines=$(grep -cF "$address^" links.txt || true)" > result
  echo "found=${found:-no}" >> result
  kill $clip 2>/dev/null || true
  close_window $app
'
expect "the copied address is stored with tag1" "found=yes" "$(grep found= "$dir/result")"
expect "and stored once" "lines=1" "$(grep lines= "$dir/result")"
checks_done

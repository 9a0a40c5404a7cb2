#!/usr/bin/env bash
# Another program appends a bookmark to links.txt while Tagvane runs: the
# list on screen shows it without a restart, and closing the window leaves
# the file with the appended line, as the other program wrote it.
# usage: reload_on_change.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
dir=$(make_program_dir "$binary")
trap 'rm -rf "$dir"' EXIT
cp "$source_dir/data/links.txt" "$source_dir/data/language.txt" "$dir/"

export TAGVANE_DIR=$dir
in_xvfb '
  start_tagvane
  # The bookmark rows: below the search row and the column headers, clear
  # of the edges.
  rows() {
    import -window root -crop "$((WIDTH - 200))x$((HEIGHT - 260))+$((X + 100))+$((Y + 200))" -depth 8 rgb:- |
      md5sum | cut -d " " -f 1
  }
  # The start sequence draws the list once the window has its size: wait
  # until two looks agree.
  before=$(rows)
  deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    now=$(rows)
    [ "$now" = "$before" ] && break
    before=$now
  done
  printf "https://appended.example/^appended^0^24.01.01 10:00:00^24.01.01 10:00:00\n" >> links.txt
  cp links.txt links.expected
  shown=no
  deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    if [ "$(rows)" != "$before" ]; then shown=yes; break; fi
    sleep 0.1
  done
  if [ $shown = no ]; then
    echo "FAIL: the appended bookmark did not show within ten seconds"; kill $app; exit 1
  fi
  close_window $app
'
if ! cmp "$dir/links.expected" "$dir/links.txt"; then
  echo "FAIL: links.txt is not as the other program left it"
  exit 1
fi
if ! grep -q "^https://appended.example/^appended^" "$dir/links.txt"; then
  echo "FAIL: the appended line is gone"
  exit 1
fi
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# Another program appends a bookmark to links.txt while Tagvane runs: the
# list on screen shows it without a restart, and closing the window leaves
# the file with the appended line, as the other program wrote it.
# usage: reload_on_change.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" links.txt language.txt

in_xvfb '
  start_tagvane
  before=$(settled_rows)
  printf "https://appended.example/^appended^0^24.01.01 10:00:00^24.01.01 10:00:00\n" >> links.txt
  cp links.txt links.expected
  if ! rows_change_from "$before"; then
    echo "FAIL: the appended bookmark did not show within thirty seconds"; kill $app; exit 1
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

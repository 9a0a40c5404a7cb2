#!/usr/bin/env bash
# With no program owning the clipboard or the selection, Ctrl+V and a middle
# click into the search box paste nothing, and Tagvane goes on running.
# usage: paste_empty_clipboard.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" links.txt language.txt

in_xvfb '
  running() { sleep 1; kill -0 $app 2>/dev/null; }

  start_tagvane
  expect_ok "nothing owns the clipboard" bash -c "! xclip -o -selection clipboard >/dev/null 2>&1"
  expect_ok "nothing owns the selection" bash -c "! xclip -o -selection primary >/dev/null 2>&1"

  # The search box: right of the result count, under the title bar.
  xdotool mousemove $((X + 700)) $((Y + 60)) click 1
  xdotool key ctrl+v
  expect_ok "Ctrl+V with an empty clipboard" running
  xdotool click 2
  expect_ok "a middle click with an empty selection" running

  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  checks_done || { cat "$TAGVANE_DIR/stderr.log"; exit 1; }
'

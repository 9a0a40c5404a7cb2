#!/usr/bin/env bash
# With no program owning the clipboard or the selection, Ctrl+V and a middle
# click into the search box paste nothing, and Tagvane goes on running.
# usage: paste_empty_clipboard.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
dir=$(make_program_dir "$binary")
trap 'rm -rf "$dir"' EXIT
cp "$source_dir/data/links.txt" "$source_dir/data/language.txt" "$dir/"

export TAGVANE_DIR=$dir
in_xvfb '
  failures=0
  check() {  # name, command...
    local name=$1; shift
    if "$@"; then echo "PASS: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
  }
  running() { sleep 1; kill -0 $app 2>/dev/null; }

  start_tagvane
  check "nothing owns the clipboard" bash -c "! xclip -o -selection clipboard >/dev/null 2>&1"
  check "nothing owns the selection" bash -c "! xclip -o -selection primary >/dev/null 2>&1"

  # The search box: right of the result count, under the title bar.
  xdotool mousemove $((X + 700)) $((Y + 60)) click 1
  xdotool key ctrl+v
  check "Ctrl+V with an empty clipboard" running
  xdotool click 2
  check "a middle click with an empty selection" running

  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  echo "$((4 - failures)) passed, $failures failed"
  [ $failures = 0 ] || { cat "$TAGVANE_DIR/stderr.log"; exit 1; }
'

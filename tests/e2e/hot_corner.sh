#!/usr/bin/env bash
# Under a real window manager: another window covers Tagvane; touching the
# top middle of the screen brings Tagvane back above it. Then F11 toggles
# between the whole screen and the configured size.
# usage: hot_corner.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" links.txt language.txt
convert -size 1900x1000 xc:red "$dir/cover.png"

export TAGVANE_DIR=$dir TAGVANE_E2E=$(dirname "$(readlink -f "$0")")
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  source "$TAGVANE_E2E/support/window.sh"
  cd "$TAGVANE_DIR"
  centre() { import -window root -crop 1x1+960+540 -depth 8 txt:- | tail -n 1 | grep -o "#[0-9A-F]\{6\}"; }
  size() { eval "$(xdotool getwindowgeometry --shell "$window")"; echo "${WIDTH}x${HEIGHT}"; }
  # Waits up to twenty seconds for a probe to give the expected value, so a
  # busy machine is not taken for a failure.
  settle() {  # expected, probe
    for _ in $(seq 200); do [ "$("$2")" = "$1" ] && return 0; sleep 0.1; done
    return 0
  }

  openbox >/dev/null 2>&1 &
  wm=$!
  QT_QPA_PLATFORM=xcb ./tagvane 2>/dev/null &
  app=$!
  wait_for_window || { kill $app $wm; exit 1; }
  display -geometry +0+0 cover.png &
  cover=$!
  settle "#FF0000" centre
  expect "another window covers Tagvane" "#FF0000" "$(centre)"

  xdotool mousemove 960 1
  settle "#1E1F22" centre
  expect "the hot corner brings Tagvane to the front" "#1E1F22" "$(centre)"

  xdotool mousemove 960 700 click 1
  active() { xdotool getactivewindow 2>/dev/null || true; }
  settle "$window" active
  xdotool key F11
  settle 1920x1080 size
  expect "F11 fills the screen" 1920x1080 "$(size)"
  xdotool key F11
  settle 1536x864 size
  expect "F11 again returns to the configured size" 1536x864 "$(size)"

  kill $app $cover $wm 2>/dev/null || true
  checks_done
'

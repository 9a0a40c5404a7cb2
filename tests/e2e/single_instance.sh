#!/usr/bin/env bash
# Under a real window manager: a second start from the same folder brings the
# running window to the front and exits at once with status 0; a start from
# another folder gets its own window; after the first is killed outright, the
# next start from its folder opens a window again.
# usage: single_instance.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
dir=$(make_program_dir "$binary")
other=$(make_program_dir "$binary")
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$dir" "$other" "$runtime"' EXIT
cp "$source_dir/data/links.txt" "$source_dir/data/language.txt" "$dir/"
cp "$source_dir/data/links.txt" "$source_dir/data/language.txt" "$other/"
convert -size 1900x1000 xc:red "$dir/cover.png"

export TAGVANE_DIR=$dir TAGVANE_OTHER=$other TAGVANE_E2E=$(dirname "$(readlink -f "$0")")
export XDG_RUNTIME_DIR=$runtime
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  source "$TAGVANE_E2E/support/window.sh"
  cd "$TAGVANE_DIR"
  centre() { import -window root -crop 1x1+960+540 -depth 8 txt:- | tail -n 1 | grep -o "#[0-9A-F]\{6\}"; }
  active() { xdotool getactivewindow 2>/dev/null || true; }
  windows() { xdotool search --class tagvane 2>/dev/null | wc -l; }
  settle() {  # expected, probe
    for _ in $(seq 200); do [ "$("$2")" = "$1" ] && return 0; sleep 0.1; done
    return 0
  }

  openbox >/dev/null 2>&1 &
  wm=$!
  QT_QPA_PLATFORM=xcb ./tagvane 2>/dev/null &
  app=$!
  wait_for_window || { kill $app $wm; exit 1; }
  first=$window
  display -geometry +0+0 cover.png &
  cover=$!
  settle "#FF0000" centre
  expect "another window covers Tagvane" "#FF0000" "$(centre)"

  start=$(date +%s%N)
  status=0
  timeout 10 env QT_QPA_PLATFORM=xcb ./tagvane 2>/dev/null || status=$?
  took=$((($(date +%s%N) - start) / 1000000))
  expect "a second start exits with status 0" 0 "$status"
  expect "it exits promptly" yes "$([ $took -lt 3000 ] && echo yes || echo "no, ${took} ms")"
  settle "#1E1F22" centre
  expect "the running window comes to the front" "#1E1F22" "$(centre)"
  settle "$first" active
  expect "the running window is active" "$first" "$(active)"
  expect "still one window" 1 "$(windows)"
  expect "the first is still running" yes "$(kill -0 $app 2>/dev/null && echo yes || echo no)"

  (cd "$TAGVANE_OTHER" && QT_QPA_PLATFORM=xcb exec ./tagvane 2>/dev/null) &
  another=$!
  settle 2 windows
  expect "another folder gets its own window" 2 "$(windows)"
  kill $another 2>/dev/null || true
  settle 1 windows

  kill -9 $app
  wait $app 2>/dev/null || true
  settle 0 windows
  QT_QPA_PLATFORM=xcb ./tagvane 2>/dev/null &
  app=$!
  wait_for_window >/dev/null || true
  expect "after a kill, the next start opens a window" 1 "$(windows)"

  kill $app $cover $wm 2>/dev/null || true
  checks_done
'

#!/usr/bin/env bash
# An address copied while a bookmark's tag is being edited is captured, and
# the edit stays whole: the typed text stays in the box, and Enter stores it
# on the bookmark being edited, not on the captured one.
# usage: capture_during_edit.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" language.txt
{
  printf 'https://b.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  printf 'https://a.example/^old tag^2^23.03.02 10:00:00^23.03.02 10:00:00\n'
  printf '#1E1F22^-settings-Color-Main^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
  printf 'DejaVu Sans^-settings-Font-Name^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
  # More than five lines: a shorter list is never filtered or selected.
  for n in 1 2 3; do printf 'https://more%s.example/^more^0^23.02.0%s 10:00:00^23.02.0%s 10:00:00\n' $n $n $n; done
} > "$dir/links.txt"

in_xvfb '
  wait_for_line() {  # fixed text: thirty seconds at most
    for _ in $(seq 300); do grep -qF "$1" links.txt && return 0; sleep 0.1; done
    return 1
  }
  start_tagvane
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  # The newest link (a.example) is the first row and selected.
  xdotool key alt+e
  xdotool type --delay 30 " for"
  address="https://captured.example/during-edit"
  printf %s "$address" | xclip -selection clipboard -quiet &
  clip=$!
  wait_for_line "$address^tag1^0^" || echo "captured=no" >> result
  xdotool type --delay 30 " later"
  xdotool key Return
  wait_for_line "https://a.example/^old tag for later^2^" || echo "stored=no" >> result
  kill $clip 2>/dev/null || true
  close_window $app
'
expect "the copied address was captured" "" "$(grep 'captured=no' "$dir/result" 2>/dev/null || true)"
expect "the edit stored the whole typed tag on its own line" "" "$(grep 'stored=no' "$dir/result" 2>/dev/null || true)"
expect "the captured address kept its tag" 1 "$(grep -c '^https://captured.example/during-edit^tag1^0^' "$dir/links.txt")"
checks_done

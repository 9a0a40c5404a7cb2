#!/usr/bin/env bash
# Editing a bookmark with real key presses: Alt+E opens its boxes with the
# tag box taking the keys, and Enter stores the typed tag in links.txt and
# closes them, whether or not the window counts as the active one.
# usage: edit_tag.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" language.txt
{
  printf 'https://b.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  printf 'https://a.example/^old tag^2^23.03.02 10:00:00^23.03.02 10:00:00\n'
  screen_settings
} > "$dir/links.txt"

in_xvfb '
  start_tagvane
  # Without a window manager the keyboard follows the pointer, and no
  # window is the active one.
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  # The newest link is the first row and selected.
  xdotool key alt+e
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 30 "new tag"
  xdotool key Return
  for _ in $(seq 200); do grep -q "\^new tag\^" links.txt && break; sleep 0.1; done
  close_window $app
'
expect "Enter stores the typed tag on the selected link" 1 "$(grep -c '^https://a.example/^new tag^2^' "$dir/links.txt")"
expect "and leaves the other link as it was" 1 "$(grep -c '^https://b.example/^web^4^' "$dir/links.txt")"
checks_done

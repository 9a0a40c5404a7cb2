#!/usr/bin/env bash
# Real key presses: text typed into the search box arrives there, and Alt+T
# stores it as a note without typing a "t" into the box; Escape returns to
# the links, and Enter, which the box takes too, opens the selected one.
# usage: key_press.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir"
mkdir "$dir/bin"
ln -s "$(dirname "$(readlink -f "$0")")/support/fake-xdg-open" "$dir/bin/xdg-open"
cp "$source_dir/data/language.txt" "$dir/"
# Six lines, so that the view is filtered: the normal view is the one link.
{
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  screen_settings
  printf 'old note^.text^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
} > "$dir/links.txt"

export TAGVANE_DIR=$dir TAGVANE_OPEN_LOG=$dir/opened.log
export PATH="$dir/bin:$PATH"
in_xvfb '
  start_tagvane
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool type --delay 30 "buy milk"
  xdotool key alt+t
  for _ in $(seq 200); do grep -q "\.text\^" links.txt && break; sleep 0.1; done
  # A second note from what the box holds now: still the typed text alone.
  xdotool key alt+t
  for _ in $(seq 200); do [ "$(grep -c "\.text\^" links.txt)" -ge 2 ] && break; sleep 0.1; done
  xdotool key Escape Return
  for _ in $(seq 200); do [ -f "$TAGVANE_OPEN_LOG" ] && break; sleep 0.1; done
  close_window $app
'
expect "Alt+T stores the typed text as a note, twice, with no t typed" 2 "$(grep -c '^buy milk^\.text^0^' "$dir/links.txt")"
expect "Enter opens the selected link" "https://a.example/" "$(cat "$dir/opened.log" 2>/dev/null)"
expect "and counts the visit" 1 "$(grep -c '^https://a.example/^web^5^' "$dir/links.txt")"
checks_done

#!/usr/bin/env bash
# A folder bookmark opens in the explorer (F5 view, left click on its row);
# a double click on a file there hands it to the desktop's opener as a file
# URL, with no visit counted.
# usage: explore_folder.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir"
mkdir "$dir/Docs" "$dir/Docs/b folder" "$dir/bin"
printf 'a\n' > "$dir/Docs/a.txt"
printf 'c\n' > "$dir/Docs/c.txt"
ln -s "$(dirname "$(readlink -f "$0")")/support/fake-xdg-open" "$dir/bin/xdg-open"
{
  printf '%s^.dir^0^23.03.02 10:00:00^23.03.02 10:00:00\n' "$dir/Docs"
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  screen_settings
} > "$dir/links.txt"
cp "$dir/links.txt" "$dir/links.before"

export TAGVANE_DIR=$dir TAGVANE_OPEN_LOG=$dir/opened.log
export PATH="$dir/bin:$PATH"
in_xvfb '
  start_tagvane
  # The F5 button at the left of the title bar shows the folder bookmarks;
  # rows begin 124 pixels down and are 25 pixels high.
  xdotool mousemove $((X + 35)) $((Y + 18)) click 1
  sleep 0.5
  xdotool mousemove $((X + 300)) $((Y + 124 + 12)) click 1
  sleep 0.5
  # The explorer covers the right 983 pixels; its rows begin 73 pixels
  # down: "b folder", then a.txt.
  xdotool mousemove $((X + 553 + 200)) $((Y + 73 + 25 + 12)) click --repeat 2 --delay 80 1
  for _ in $(seq 200); do [ -s "$TAGVANE_OPEN_LOG" ] && break; sleep 0.1; done
  kill $app
  wait $app || true
'
expect "file opened as a file URL" "file://$dir/Docs/a.txt" "$(sed -n 1p "$dir/opened.log" 2>/dev/null)"
expect "nothing else opened" 1 "$(wc -l < "$dir/opened.log" 2>/dev/null || echo 0)"
expect "no visit counted, no bookmark added" "" "$(diff "$dir/links.before" "$dir/links.txt" || true)"
checks_done

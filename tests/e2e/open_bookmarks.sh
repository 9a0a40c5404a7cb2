#!/usr/bin/env bash
# A middle click on a row visits the bookmark through the desktop's opener:
# a web address as it is, a local folder whose name begins with "-" and
# holds a space as one absolute file URL. Each visit is counted and saved.
# usage: open_bookmarks.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir"
mkdir "$dir/-x y" "$dir/bin"
ln -s "$(dirname "$(readlink -f "$0")")/support/fake-xdg-open" "$dir/bin/xdg-open"
# Six lines, so that the view is filtered. Sorted by date added, newest first: the folder is row 1, the address row 2.
{
  printf '%s^https:// folder^0^23.03.02 10:00:00^23.03.02 10:00:00\n' "$dir/-x y"
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  screen_settings
} > "$dir/links.txt"

export TAGVANE_DIR=$dir TAGVANE_OPEN_LOG=$dir/opened.log
export PATH="$dir/bin:$PATH"
in_xvfb '
  start_tagvane
  # At 1536 x 864 the rows begin 124 pixels down (title bar, search row,
  # sort header) and are 25 pixels high.
  opened() { [ -f "$TAGVANE_OPEN_LOG" ] && wc -l < "$TAGVANE_OPEN_LOG" || echo 0; }
  xdotool mousemove $((X + 300)) $((Y + 124 + 12)) click 2
  for _ in $(seq 200); do [ "$(opened)" -ge 1 ] && break; sleep 0.1; done
  xdotool mousemove $((X + 300)) $((Y + 124 + 25 + 12)) click 2
  for _ in $(seq 200); do [ "$(opened)" -ge 2 ] && break; sleep 0.1; done
  kill $app
  wait $app || true
'
expect "folder opened as a file URL" "file://$dir/-x%20y" "$(sed -n 1p "$dir/opened.log" 2>/dev/null)"
expect "address opened as it is" "https://a.example/" "$(sed -n 2p "$dir/opened.log" 2>/dev/null)"
expect "folder visit counted" 1 "$(grep -c '^.*/-x y^https:// folder^1^23.03.02 10:00:00^' "$dir/links.txt")"
expect "address visit counted" 1 "$(grep -c '^https://a.example/^web^5^23.03.01 10:00:00^' "$dir/links.txt")"
checks_done

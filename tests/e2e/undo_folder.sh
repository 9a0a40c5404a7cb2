#!/usr/bin/env bash
# A folder bookmark removed by a right click on its row comes back with
# Alt+U, byte for byte, after a restart too; the history of the change lies
# beside links.txt.
# usage: undo_folder.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" language.txt
mkdir "$dir/Music"
folder_line="$dir/Music^.dir^3^23.03.02 10:00:00^23.03.04 10:00:00"
{
  printf '%s\n' "$folder_line"
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  printf '#1E1F22^-settings-Color-Main^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
  printf 'DejaVu Sans^-settings-Font-Name^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
  # More than five lines: a shorter list is never filtered or selected.
  for n in 1 2 3; do printf 'https://more%s.example/^more^0^23.02.0%s 10:00:00^23.02.0%s 10:00:00\n' $n $n $n; done
} > "$dir/links.txt"
sort "$dir/links.txt" > "$dir/lines.before"

export TAGVANE_DIR=$dir FOLDER_LINE=$folder_line
in_xvfb '
  has_folder() { grep -qxF "$FOLDER_LINE" links.txt; }
  wait_until() {  # condition: thirty seconds at most
    for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
    return 1
  }
  start_tagvane
  # F5 lists the folder bookmarks; rows begin 124 pixels down. A right
  # click on a folder row removes its bookmark at once.
  xdotool mousemove $((X + 35)) $((Y + 18)) click 1
  xdotool mousemove $((X + 300)) $((Y + 124 + 12)) click 3
  wait_until eval "! has_folder" || echo "removed=no" >> result
  xdotool key alt+u
  wait_until has_folder && echo "back=yes" >> result
  # Removed once more, and brought back by a new window.
  xdotool mousemove $((X + 35)) $((Y + 18)) click 1
  xdotool mousemove $((X + 300)) $((Y + 124 + 12)) click 3
  wait_until eval "! has_folder" || echo "removed again=no" >> result
  close_window $app
  start_tagvane
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool key alt+u
  wait_until has_folder && echo "back after a restart=yes" >> result
  close_window $app
'
expect "the right click removed the folder bookmark" "" "$(grep '=no' "$dir/result" || true)"
expect "Alt+U brought it back" "back=yes" "$(grep -x 'back=yes' "$dir/result" || true)"
expect "and again after a restart" "back after a restart=yes" "$(grep -x 'back after a restart=yes' "$dir/result" || true)"
expect "every line as it was" "" "$(sort "$dir/links.txt" | diff "$dir/lines.before" - || true)"
expect "the history lies beside links.txt" yes "$([ -s "$dir/links-history.txt" ] && echo yes)"
checks_done

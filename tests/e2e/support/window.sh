# Shared by the end-to-end tests; sourced, not run.

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A fresh program folder holding a copy of the binary; prints its path.
make_program_dir() {  # binary
  local dir
  dir=$(mktemp -d)
  cp "$1" "$dir/tagvane"
  echo "$dir"
}

# A fresh program folder for one test, removed when the script ends: sets
# dir, and TAGVANE_DIR for in_xvfb, to it. It holds a copy of the binary
# and of the named files of the source tree's data folder.
use_program_dir() {  # binary source-dir [data-file...]
  local source_dir=$2 file
  dir=$(make_program_dir "$1")
  shift 2
  trap 'rm -rf "$dir"' EXIT
  for file in "$@"; do cp "$source_dir/data/$file" "$dir/"; done
  export TAGVANE_DIR=$dir
}

# The settings lines of a test's links.txt whose rows are looked at on the
# screen: the starter colours and a font every test machine has.
screen_settings() {
  printf '#1E1F22^-settings-Color-Main^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
  printf '#BCBEC4^-settings-Color-Main-Text^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
  printf '#4E5A75^-settings-Color-Line^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
  printf 'DejaVu Sans^-settings-Font-Name^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
}

# Waits up to thirty seconds for Tagvane's window to take the configured 80 %
# of a 1920 x 1080 screen, which the start sequence gives it. Sets window,
# X, Y, WIDTH and HEIGHT; returns non-zero when it never does.
wait_for_window() {
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --class tagvane 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      [ "$WIDTH" = 1536 ] && [ "$HEIGHT" = 864 ] && return 0
    fi
    sleep 0.1
  done
  echo "FAIL: the window never took 80 % of the screen (${WIDTH:-none} x ${HEIGHT:-none})"
  return 1
}

# Presses the close button (the right end of the title bar) of the window
# found by wait_for_window and waits up to twenty seconds for the program to
# end; returns non-zero, with the program killed, when it does not, and
# with its errors shown when it ends with a failure.
close_window() {  # pid
  xdotool mousemove $((X + WIDTH - 6)) $((Y + 6)) click 1
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    echo "FAIL: the close button did not end the program"; kill "$1"; return 1
  fi
  local status=0
  wait "$1" || status=$?
  if [ "$status" != 0 ]; then
    echo "FAIL: the program ended with status $status; its errors:"
    [ -f stderr.log ] && sed 's/^/  /' stderr.log
    return "$status"
  fi
}

# Runs a script under a fresh 1920 x 1080 Xvfb screen, in the program folder
# $TAGVANE_DIR, with these functions loaded and errors fatal.
in_xvfb() {  # script
  local support
  support=$(readlink -f "${BASH_SOURCE[0]}")
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    bash -c "set -euo pipefail; source \"$support\"; cd \"\$TAGVANE_DIR\"; $1"
}

# Starts the program of the current folder on the display and waits for its
# window (see wait_for_window); sets app to its process id. Its errors go to
# stderr.log beside it. Returns non-zero, with the program killed and its
# errors shown, when no window comes.
start_tagvane() {
  QT_QPA_PLATFORM=xcb ./tagvane 2>stderr.log &
  app=$!
  wait_for_window || {
    kill "$app" 2>/dev/null || true
    echo "The program's errors:"; sed 's/^/  /' stderr.log
    return 1
  }
}

# A checksum of the bookmark rows on screen: below the search row and the
# column headers, clear of the edges.
list_rows() {
  import -window root -crop "$((WIDTH - 200))x$((HEIGHT - 260))+$((X + 100))+$((Y + 200))" -depth 8 rgb:- |
    md5sum | cut -d " " -f 1
}

# The start sequence draws the list once the window has its size: waits up
# to thirty seconds until two looks agree, and prints the rows' checksum.
settled_rows() {
  local before now deadline=$((SECONDS + 30))
  before=$(list_rows)
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    now=$(list_rows)
    [ "$now" = "$before" ] && break
    before=$now
  done
  echo "$before"
}

# Waits up to thirty seconds for the rows on screen to differ from `before`.
rows_change_from() {  # before
  local deadline=$((SECONDS + 30))
  while [ $SECONDS -lt $deadline ]; do
    [ "$(list_rows)" != "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

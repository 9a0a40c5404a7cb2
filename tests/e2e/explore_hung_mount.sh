#!/usr/bin/env bash
# A folder bookmark on a network mount gone away (a FUSE file system whose
# folder never answers, not even a stat) never freezes the window: clicked,
# the explorer says it is reading; Escape drops the reading, and the window
# goes on taking keys (a note typed and stored with Alt+T) and closes.
# Skipped where this machine cannot mount a FUSE file system.
# usage: explore_hung_mount.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
if [ ! -e /dev/fuse ] || ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
  echo "SKIP: no FUSE here (/dev/fuse, python3-fusepy)"
  exit 0
fi
dir=$(make_program_dir "$binary")
mkdir "$dir/mnt"
fuse=""
cleanup() {
  # The mount goes before the folder: removing it would look into it.
  [ -n "$fuse" ] && kill -9 "$fuse" 2>/dev/null || true
  fusermount3 -u -z "$dir/mnt" 2>/dev/null || umount -l "$dir/mnt" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
/usr/bin/python3 "$(dirname "$(readlink -f "$0")")/support/hung_mount.py" "$dir/mnt" 2>"$dir/fuse.log" &
fuse=$!
for _ in $(seq 50); do [ -n "$(ls "$dir/mnt" 2>/dev/null)" ] && break; sleep 0.1; done
if [ -z "$(ls "$dir/mnt" 2>/dev/null)" ]; then
  echo "SKIP: this machine does not mount FUSE file systems ($(cat "$dir/fuse.log"))"
  exit 0
fi
{
  printf '%s^.dir^0^23.03.02 10:00:00^23.03.02 10:00:00\n' "$dir/mnt/stuck"
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  screen_settings
} > "$dir/links.txt"

export TAGVANE_DIR=$dir FUSE_PID=$fuse
in_xvfb '
  start_tagvane
  # F5 (left of the title bar) lists the folder bookmarks; a click on the
  # first row opens it in the explorer, whose look at it never returns.
  xdotool mousemove $((X + 35)) $((Y + 18)) click 1
  sleep 0.5
  xdotool mousemove $((X + 300)) $((Y + 124 + 12)) click 1
  for _ in $(seq 50); do grep -q request_wait_answer /proc/$app/task/*/wchan 2>/dev/null && break; sleep 0.1; done
  grep -q request_wait_answer /proc/$app/task/*/wchan && echo stuck > stuck.txt
  # Without a window manager the keyboard follows the pointer. Escape drops
  # the reading; what is typed then goes to the search box, and Alt+T
  # stores it as a note.
  xdotool mousemove $((X + 200)) $((Y + HEIGHT / 2))
  xdotool key Escape
  xdotool type --delay 30 "still here"
  xdotool key alt+t
  for _ in $(seq 100); do grep -q "^still here.*\^\.text\^" links.txt && break; sleep 0.1; done
  # The close button closes the window at once. The thread held in the
  # file system keeps the process until the mount answers or goes.
  xdotool mousemove $((X + WIDTH - 6)) $((Y + 6)) click 1
  for _ in $(seq 50); do xdotool search --class tagvane >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool search --class tagvane >/dev/null 2>&1 || echo closed > closed.txt
  kill -9 $FUSE_PID
  for _ in $(seq 100); do
    case "$(cut -d " " -f 3 /proc/$app/stat 2>/dev/null || true)" in Z | "") break ;; esac
    sleep 0.1
  done
  kill -9 $app 2>/dev/null || true
  wait $app || true
'
expect "the click left a thread, not the window, in the file system" stuck "$(cat "$dir/stuck.txt" 2>/dev/null)"
expect "the window took keys afterwards: the note is stored" 1 \
  "$(grep -c '^still here[^^]*^\.text^0^' "$dir/links.txt")"
expect "the close button closed the window" closed "$(cat "$dir/closed.txt" 2>/dev/null)"
expect "the folder bookmark stays" 1 "$(grep -c "^$dir/mnt/stuck^\.dir^" "$dir/links.txt")"
checks_done

#!/usr/bin/env bash
# The Ctrl key opens the picture selected in the explorer over the whole
# screen and closes it again; the window then has its own size back.
# usage: view_image.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir"
mkdir "$dir/Pics"
convert -size 600x400 xc:'#FF0000' "$dir/Pics/a.png"
convert -size 400x600 xc:'#0000FF' "$dir/Pics/b.png"
printf 'text\n' > "$dir/Pics/c.txt"
{
  printf '%s^.dir^0^23.03.02 10:00:00^23.03.02 10:00:00\n' "$dir/Pics"
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  screen_settings
} > "$dir/links.txt"

in_xvfb '
  start_tagvane
  geometry() { xdotool getwindowgeometry --shell "$window" | grep -E "^(X|Y|WIDTH|HEIGHT)=" | tr "\n" " "; }
  # The folder view (F5), then the folder bookmark: the explorer lists Pics
  # with its first row, a.png, selected.
  xdotool mousemove $((X + 35)) $((Y + 18)) click 1
  sleep 0.5
  xdotool mousemove $((X + 300)) $((Y + 124 + 12)) click 1
  sleep 0.5
  echo "before: $(geometry)" > geometry.log
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove 960 540 key ctrl
  for _ in $(seq 200); do geometry | grep -q "WIDTH=1920 HEIGHT=1080" && break; sleep 0.1; done
  sleep 0.3
  echo "viewer: $(geometry)" >> geometry.log
  import -window root -depth 8 -crop 1x1+960+540 txt:- | tail -n 1 > middle.log
  xdotool key ctrl
  for _ in $(seq 200); do geometry | grep -q "WIDTH=1536 HEIGHT=864" && break; sleep 0.1; done
  echo "after: $(geometry)" >> geometry.log
  # Escape closes the explorer, which lies over the close button.
  xdotool key Escape
  sleep 0.3
  close_window $app
'
line() { grep "^$1:" "$dir/geometry.log" | sed "s/^$1: //; s/ *$//"; }
expect "the explorer on the window's own size" "X=192 Y=108 WIDTH=1536 HEIGHT=864" "$(line before)"
expect "Ctrl: the viewer over the whole screen" "X=0 Y=0 WIDTH=1920 HEIGHT=1080" "$(line viewer)"
expect "the picture in the middle of the screen" "#FF0000" "$(grep -o '#[0-9A-F]\{6\}' "$dir/middle.log" | head -n 1)"
expect "Ctrl again: the window's own size back" "X=192 Y=108 WIDTH=1536 HEIGHT=864" "$(line after)"
checks_done

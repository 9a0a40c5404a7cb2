#!/usr/bin/env bash
# On a Wayland desktop (a headless sway with XWayland), Tagvane runs as an
# X11 program: an address copied by a Wayland program with wl-copy becomes
# a bookmark, keys typed on the Wayland keyboard reach the window, and the
# image viewer opens. sway refuses to run as root: as root, sway and the
# program run as the unprivileged user "nobody". Where sway cannot start,
# the test says "skipped".
# usage: wayland_clipboard.sh path/to/tagvane source-dir
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
binary=$1
skip() { echo "skipped: $1"; echo "0 passed, 0 failed, 1 skipped"; exit 0; }
for tool in sway Xwayland wl-copy wtype grim convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (make test-deps installs it)"
done

work=$(mktemp -d)
chmod 755 "$work"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
dir=$work/program
runtime=$work/runtime
mkdir -p "$dir/Pics" "$runtime" "$work/home"
cp "$binary" "$dir/tagvane"
convert -size 600x400 xc:'#FF0000' "$dir/Pics/a.png"
printf 'text\n' > "$dir/Pics/b.txt"
printf 'text\n' > "$dir/Pics/c.txt"
{
  # More than ten lines, so that a file search runs.
  for i in $(seq 10); do printf 'https://site%s.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n' "$i"; done
  printf '%s^.dir^9^23.03.02 10:00:00^23.03.02 10:00:00\n' "$dir/Pics"
  screen_settings
} > "$dir/links.txt"
[ ${#as_user[@]} = 0 ] || chown -R 65534:65534 "$dir" "$runtime" "$work/home"
chmod 700 "$runtime"
printf 'xwayland enable\noutput HEADLESS-1 resolution 1920x1080\ndefault_border none\n' > "$work/config"

user_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 "${sanitizer_env[@]}")
sway_pid=""
cleanup() {
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"${as_user[@]}" "${user_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$work/config" >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 300); do
  socket=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
  [ -n "$socket" ] && [ -S "$runtime/wayland-1" ] && break
  kill -0 "$sway_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "${socket:-}" ] || { tail -5 "$work/sway.log"; skip "sway did not start here"; }
as_wayland=("${as_user[@]}" "${user_env[@]}" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$socket")

# The program started by sway, in its environment (DISPLAY of its XWayland).
"${as_wayland[@]}" swaymsg -q exec "cd '$dir' && echo \$DISPLAY > display && exec ./tagvane 2>stderr.log"
wait_for() {  # seconds, command...: until the command succeeds
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -lt $deadline ] || return 1; sleep 0.1; done
}
window_shown() { "${as_wayland[@]}" swaymsg -t get_tree | grep -q '"class": "Tagvane"'; }
wait_for 20 window_shown && shown=yes || shown=no
expect "the window shows through XWayland" yes "$shown"
# The start sequence runs 600 ms after the window shows: the clipboard
# timer starts with it. An address is captured within a few ticks.
address="https://wayland.example/copied?q=1&r=2"
sleep 1
"${as_wayland[@]}" wl-copy "$address"
captured() { grep -qF "$address^tag1^0^" "$dir/links.txt"; }
wait_for 10 captured && got=yes || got=no
expect "an address copied with wl-copy is captured" yes "$got"

# Keys typed on the Wayland keyboard (wtype, in one go: a new virtual
# keyboard's first keys are lost while XWayland takes its keymap). F11: the
# window takes the whole screen.
width() { "${as_wayland[@]}" swaymsg -t get_tree | tr -d ' \n' | grep -o '"class":"Tagvane"' >/dev/null &&
  "${as_wayland[@]}" swaymsg -t get_tree | tr -d ' \n' | grep -o '"rect":{"x":[0-9-]*,"y":[0-9-]*,"width":[0-9]*' | tail -n 1 | grep -o '[0-9]*$'; }
"${as_wayland[@]}" wtype -s 400 -k F11 -s 200
full() { [ "$(width)" = 1920 ]; }
wait_for 10 full && got=yes || got=no
expect "keys reach the window: F11 fills the screen" yes "$got"

# The image viewer: a file search ("a.png-f") lists the picture in the
# explorer, selected; Ctrl shows it, red, in the middle of the screen. The
# search runs beside the window, and a Ctrl that comes before it has listed
# the picture shows nothing: such a Ctrl is pressed again.
red_middle() {
  "${as_wayland[@]}" grim -g "960,540 1x1" - 2>/dev/null | convert png:- -depth 8 txt:- 2>/dev/null |
    grep -q '#FF0000'
}
"${as_wayland[@]}" wtype -s 400 -M ctrl -k a -m ctrl -d 20 "a.png-f" -s 800
got=no
for _ in 1 2 3; do
  "${as_wayland[@]}" wtype -s 400 -k Control_L -s 200
  wait_for 10 red_middle && { got=yes; break; }
done
expect "the image viewer shows the picture" yes "$got"
if [ "$got" != yes ]; then
  "${as_wayland[@]}" grim - >"${TMPDIR:-/tmp}/wayland-viewer.png" 2>/dev/null &&
    echo "what the screen showed: ${TMPDIR:-/tmp}/wayland-viewer.png"
fi

"${as_wayland[@]}" swaymsg -q '[class="Tagvane"] kill' 2>/dev/null || true
checks_done

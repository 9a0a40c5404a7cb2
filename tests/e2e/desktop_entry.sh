#!/usr/bin/env bash
# The menu entry as the install step writes it, for a program folder whose
# name needs quoting: it passes desktop-file-validate, the icon is ours, the
# desktop's own launcher (GLib, through gio) starts the installed program from
# it, and the window that opens has the class the entry names and an icon.
# usage: desktop_entry.sh path/to/tagvane source-dir
set -euo pipefail
source "$(dirname "$0")/support/checks.sh"
binary=$1
source_dir=$2

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
app_dir="$root/My \"Tag vane\" it's"
mkdir -p "$app_dir"
cp "$binary" "$app_dir/tagvane"
cp "$source_dir/data/links.txt" "$source_dir/data/language.txt" "$app_dir/"
# A make of its own, not a part of the one running the tests.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$source_dir" install-menu APP_DIR="$app_dir" DATA_HOME="$root/share"
entry="$root/share/applications/tagvane.desktop"

expect "desktop-file-validate has nothing to say" "" "$(desktop-file-validate "$entry" 2>&1 || echo failed)"
expect "the icon is Tagvane's mark" same \
  "$(cmp -s "$source_dir/data/tagvane.svg" "$root/share/icons/hicolor/scalable/apps/tagvane.svg" && echo same)"
expect "the entry names the icon" "tagvane" "$(sed -n 's/^Icon=//p' "$entry")"

export TAGVANE_ENTRY=$entry TAGVANE_E2E=$(dirname "$(readlink -f "$0")")
export TAGVANE_CLASS=$(sed -n 's/^StartupWMClass=//p' "$entry")
result=$(xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  source "$TAGVANE_E2E/support/window.sh"
  QT_QPA_PLATFORM=xcb gio launch "$TAGVANE_ENTRY" 2>&1 || echo "gio launch failed"
  if ! wait_for_window >/dev/null; then echo "no window"; exit 0; fi
  pid=$(xdotool getwindowpid "$window")
  class=$(xprop -id "$window" WM_CLASS | sed -n "s/^[^=]*= //p")
  icon=$(xprop -id "$window" _NET_WM_ICON | head -n 2 | grep -c "Icon (" || true)
  echo "program=$(readlink "/proc/$pid/exe")"
  echo "class=$class"
  echo "icon=$icon"
  xdotool mousemove $((X + WIDTH - 6)) $((Y + 6)) click 1
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null && echo "close button did not end it" || true
')
expect "the entry starts the installed program" "program=$app_dir/tagvane" "$(grep "^program=" <<<"$result" || echo "$result")"
expect "the window class is the entry's StartupWMClass" "class=\"tagvane\", \"$TAGVANE_CLASS\"" \
  "$(grep "^class=" <<<"$result" || echo none)"
expect "the window has an icon" "icon=1" "$(grep "^icon=" <<<"$result" || echo none)"

checks_done

#!/usr/bin/env bash
# A 20 MB "https://..." text on the real X clipboard is no address: it is
# not stored, the window goes on, and an address copied after it is captured
# as usual.
# usage: clipboard_long_address.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" language.txt
{
  printf 'https://a.example/^web^4^23.03.01 10:00:00^23.03.01 10:00:00\n'
  printf 'DejaVu Sans^-settings-Font-Name^0^23.01.01 09:00:00^23.01.01 09:00:00\n'
} > "$dir/links.txt"
{ printf 'https://long.example/'; head -c 20000000 /dev/zero | tr '\0' p; } > "$dir/long.txt"

in_xvfb '
  start_tagvane
  peak() { awk "/VmHWM/ { print \$2 }" /proc/$app/status; }
  before=$(peak)
  xclip -selection clipboard -quiet -i long.txt 2>/dev/null &
  clip=$!
  # The window has read the text when its memory has held it: 20 MB of
  # bytes and 40 MB as Qt text, at once.
  for _ in $(seq 300); do
    [ "$(peak)" -ge $((before + 45000)) ] && break
    sleep 0.1
  done
  [ "$(peak)" -ge $((before + 45000)) ] || { echo "FAIL: the window never read the clipboard"; kill $app; exit 1; }
  kill -0 $app || { echo "FAIL: the window ended"; exit 1; }
  echo "peak memory: $(peak) kB"

  address="https://after.example/"
  printf %s "$address" | xclip -selection clipboard -quiet 2>/dev/null &
  short=$!
  found=""
  for _ in $(seq 100); do
    if grep -qF "$address^tag1^0^" links.txt; then found=yes; break; fi
    sleep 0.1
  done
  echo "found=${found:-no}" > result
  echo "long=$(grep -c "long.example" links.txt || true)" >> result
  kill $clip $short 2>/dev/null || true
  close_window $app
'
expect "the 20 MB text is not stored" "long=0" "$(grep long= "$dir/result")"
expect "an address copied after it is captured" "found=yes" "$(grep found= "$dir/result")"
checks_done

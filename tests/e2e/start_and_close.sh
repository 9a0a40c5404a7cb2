#!/usr/bin/env bash
# Starts the real program beside a links.txt full of awkward bytes, waits for
# its window to take its configured size, checks the names the desktop sees,
# presses the close button, and checks the file is byte for byte what it was.
# usage: start_and_close.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" language.txt
# A BOM, CRLF and CR line ends, invalid UTF-8, a seven-field line, an empty line.
printf '\xef\xbb\xbf#1E1F22^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\r\n'  > "$dir/links.txt"
printf '1^-settings-Size-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\r'                     >> "$dir/links.txt"
printf 'https://a.example/\xff\xfe^bad bytes^1^23.03.01 10:00:00^23.03.02 10:00:00\n'      >> "$dir/links.txt"
printf 'https://b.example/^seven^2^23.03.03 10:00:00^23.03.04 10:00:00^six^seven\n'         >> "$dir/links.txt"
printf '\n'                                                                                  >> "$dir/links.txt"
printf 'https://c.example/^c^3^23.03.05 10:00:00^23.03.06 10:00:00\n'                       >> "$dir/links.txt"
printf 'https://d.example/^d^4^23.03.07 10:00:00^23.03.08 10:00:00\n'                       >> "$dir/links.txt"
printf 'note without end^.text^0^23.03.09 10:00:00^23.03.09 10:00:00'                       >> "$dir/links.txt"
cp "$dir/links.txt" "$dir/links.before"

in_xvfb '
  start_tagvane
  # The caption is the program name alone; the version goes with the class.
  name() { xprop -id "$window" "$1" | sed -n "s/^[^=]*= //p"; }
  # A task list may read either name: each must come, within thirty seconds.
  for property in _NET_WM_NAME WM_NAME; do
    for _ in $(seq 300); do [ "$(name $property)" = "\"Tagvane\"" ] && break; sleep 0.1; done
    if [ "$(name $property)" != "\"Tagvane\"" ]; then
      echo "FAIL: $property is $(name $property), not \"Tagvane\""; kill $app; exit 1
    fi
  done
  if [ "$(name WM_CLASS)" != "\"tagvane\", \"Tagvane\"" ]; then
    echo "FAIL: WM_CLASS is $(name WM_CLASS)"; kill $app; exit 1
  fi
  close_window $app
'
if ! cmp "$dir/links.before" "$dir/links.txt"; then
  echo "FAIL: links.txt changed on a run that edited nothing"
  exit 1
fi
echo "1 passed, 0 failed"

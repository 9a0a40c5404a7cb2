#!/usr/bin/env bash
# Starts Tagvane under Xvfb beside the starter files and saves the screen.
# usage: screenshot.sh path/to/tagvane out.png [seconds]
set -euo pipefail
binary=$(readlink -f "$1")
out=$(readlink -f "$(dirname "$2")")/$(basename "$2")
wait_seconds=${3:-3}
root=$(cd "$(dirname "$0")/.." && pwd)

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$binary" "$dir/tagvane"
cp "$root/data/links.txt" "$root/data/language.txt" "$dir/"
mkdir -p "$(dirname "$out")"

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  cd "$1"
  QT_QPA_PLATFORM=xcb ./tagvane &
  app=$!
  sleep "$3"
  import -window root "$2"
  kill $app
  wait $app 2>/dev/null || true
' _ "$dir" "$out" "$wait_seconds"
echo "saved $out"

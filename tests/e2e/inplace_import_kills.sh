#!/usr/bin/env bash
# Imports into a links.txt of a few megabytes whose folder refuses new
# files, so that the file is written over in place, each killed (SIGKILL)
# at a random moment. After each kill the next command's start tidies up;
# links.txt is then the old text or the old text followed by every imported
# line, whole, and no hidden file of the killed run is left. Run as another
# user when the test runs as root, whom the folder's permissions bind.
# usage: inplace_import_kills.sh path/to/tagvane source-dir
set -euo pipefail
source "$(dirname "$0")/support/checks.sh"
binary=$1
kills=${KILLS:-24}

# Under /tmp when run as root: the other user must reach it.
if [ "$(id -u)" = 0 ]; then work=$(mktemp -d /tmp/tagvane-e2e.XXXXXX); else work=$(mktemp -d); fi
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$binary" "$work/tagvane"
chmod 755 "$work/tagvane"
dir=$work/links
mkdir -p "$dir/backups" "$work/home"
chmod 777 "$dir/backups" "$work/home"

seq 60000 | sed 's|.*|https://old.example/&^old^0^23.01.01 10:00:00^23.01.01 10:00:00|' >"$work/old.txt"
{
  echo '<!DOCTYPE NETSCAPE-Bookmark-file-1>'
  echo '<DL><p>'
  seq 3000 | sed 's|.*|<DT><A HREF="https://kill.example/page&">Page &</A>|'
  echo '</DL><p>'
} >"$work/in.html"
chmod 644 "$work/old.txt" "$work/in.html"
cp "$work/old.txt" "$dir/links.txt"
chmod 666 "$dir/links.txt"
chmod 555 "$dir"

# The program's user: as_user as a command prefix, with no shell between,
# so that a kill reaches the program itself.
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env env HOME="$work/home" "${sanitizer_env[@]}")
else
  as_user=(env HOME="$work/home")
fi

# What a whole import leaves: the old lines, then the 3000 imported ones.
whole() {
  local old_bytes
  old_bytes=$(stat -c %s "$work/old.txt")
  cmp -s -n "$old_bytes" "$work/old.txt" "$dir/links.txt" || return 1
  local rest
  rest=$(tail -c +"$((old_bytes + 1))" "$dir/links.txt" | wc -l)
  [ "$rest" = 0 ] && [ "$(stat -c %s "$dir/links.txt")" = "$old_bytes" ] && return 0
  [ "$rest" = 3000 ] || return 1
  # Every added line whole: five fields, ending in a date.
  [ "$(tail -c +"$((old_bytes + 1))" "$dir/links.txt" |
    grep -c '^https://kill\.example/page[0-9]*^[^^]*^0^[0-9.]* [0-9:]*^[0-9.]* [0-9:]*$')" = 3000 ]
}

# How long a whole import takes here: the kills fall within it.
start=$(date +%s%N)
"${as_user[@]}" "$work/tagvane" --links "$dir/links.txt" --import "$work/in.html" >/dev/null 2>&1
took_ms=$((($(date +%s%N) - start) / 1000000 + 1))
if ! whole || [ "$(wc -l <"$dir/links.txt")" != 63000 ]; then
  echo "FAIL: the import that was not killed did not add its lines"
  exit 1
fi

cut=0
old=0
new=0
for k in $(seq "$kills"); do
  cat "$work/old.txt" >"$dir/links.txt"  # written over: the same file, as the import writes it
  written=$(stat -c %y "$dir/links.txt")
  "${as_user[@]}" "$work/tagvane" --links "$dir/links.txt" --import "$work/in.html" >/dev/null 2>&1 &
  pid=$!
  if [ $((k % 2)) = 0 ]; then
    # Anywhere in the run.
    sleep "$(awk -v ms=$((RANDOM % took_ms)) 'BEGIN { printf "%.3f", ms / 1000 }')"
  else
    # As soon as the file is being written over.
    while [ "$(stat -c %y "$dir/links.txt")" = "$written" ] && kill -0 "$pid" 2>/dev/null; do :; done
  fi
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Cut short while written over: what the next start has to finish.
  if ! whole; then cut=$((cut + 1)); fi
  # The next command's start: it finishes or drops what the kill left.
  "${as_user[@]}" "$work/tagvane" --links "$dir/links.txt" --export "$work/home/out.html" >/dev/null 2>"$work/tidy.err" || {
    fail "kill $k: the next command failed: $(cat "$work/tidy.err")"
  }
  if ! whole; then
    fail "kill $k: links.txt is neither the old text nor the new one, whole ($(stat -c %s "$dir/links.txt") bytes)"
    continue
  fi
  if [ "$(stat -c %s "$dir/links.txt")" = "$(stat -c %s "$work/old.txt")" ]; then
    old=$((old + 1))
  else
    new=$((new + 1))
  fi
  left=$(find "$dir" -name '.*' || true)
  if [ -n "$left" ]; then
    fail "kill $k left $left"
  fi
done
echo "$kills kills: $cut cut links.txt short, finished at the next start; in the end $old left the old text, $new the new one"
[ "$failures" = 0 ] && echo "PASS"

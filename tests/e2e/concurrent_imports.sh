#!/usr/bin/env bash
# Imports run at the same time on one links.txt: two, then ten, each of its
# own bookmark file, started together. Every one of them says it added its
# bookmarks, and after them links.txt holds every line that was there and
# every imported address exactly once. Each round runs in a folder where
# the file is replaced by a rename, and in one that refuses new files,
# where it is written over in place (there as another user when run as
# root, whom the folder's permissions bind).
# usage: concurrent_imports.sh path/to/tagvane source-dir
set -euo pipefail
source "$(dirname "$0")/support/checks.sh"
binary=$1

# Under /tmp when run as root: the other user must reach it.
if [ "$(id -u)" = 0 ]; then work=$(mktemp -d /tmp/tagvane-e2e.XXXXXX); else work=$(mktemp -d); fi
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
cp "$binary" "$work/tagvane"
chmod 755 "$work" "$work/tagvane"

# Bookmark file $1 with $2 addresses of its own.
bookmark_file() {
  {
    echo '<!DOCTYPE NETSCAPE-Bookmark-file-1>'
    echo '<DL><p>'
    for i in $(seq "$2"); do
      echo "    <DT><A HREF=\"https://import$1.example/page$i\">Page $i of $1</A>"
    done
    echo '</DL><p>'
  } >"$work/in$1.html"
}

# Lines that were there before: enough that reading and writing the file
# takes a moment, so that imports started together overlap.
starting_links() {  # file
  seq 20000 | sed 's|.*|https://old.example/&^old^0^23.01.01 10:00:00^23.01.01 10:00:00|' >"$1"
}

# Runs the program as the user who owns the test, or as nobody when the
# test runs as root and the folder must refuse new files.
run_as() {  # user-mode args...
  local mode=$1
  shift
  if [ "$mode" = nobody ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env env HOME="$work/home" "${sanitizer_env[@]}" "$@"
  else
    "$@"
  fi
}

round() {  # count place
  local count=$1 place=$2 dir="$work/$2-$1" mode=self
  mkdir -p "$dir/backups" "$work/home"
  starting_links "$dir/links.txt"
  cp "$dir/links.txt" "$dir/links.before"
  for n in $(seq "$count"); do bookmark_file "$count-$n" 40; done
  if [ "$place" = in-place ]; then
    # The folder refuses new files; the file itself, the backups folder
    # and the home folder may be written.
    chmod 777 "$dir/backups" "$work/home"
    chmod 666 "$dir/links.txt"
    chmod 555 "$dir"
    [ "$(id -u)" = 0 ] && mode=nobody
  fi
  local pids=()
  for n in $(seq "$count"); do
    run_as "$mode" "$work/tagvane" --links "$dir/links.txt" --import "$work/in$count-$n.html" \
      >"$work/out$count-$n" 2>"$work/err$count-$n" &
    pids+=($!)
  done
  for n in $(seq "$count"); do
    if ! wait "${pids[$((n - 1))]}"; then
      fail "import $n of $count ($place) failed: $(cat "$work/err$count-$n")"
    elif [ "$(cat "$work/out$count-$n")" != "Added 40 bookmarks, 0 already there." ]; then
      fail "import $n of $count ($place) said: $(cat "$work/out$count-$n")"
    fi
  done
  if [ "$(head -n 20000 "$dir/links.txt")" != "$(cat "$dir/links.before")" ]; then
    fail "$count imports ($place) changed the lines that were there"
  fi
  # Every imported address, with how often it is there.
  local want have
  want=$(for n in $(seq "$count"); do seq 40 | sed "s|.*|1 https://import$count-$n.example/page&|"; done | sort)
  have=$(grep -o '^https://import[^^]*' "$dir/links.txt" | sort | uniq -c | sed 's/^ *//' | sort || true)
  if [ "$have" != "$want" ]; then
    fail "$count imports ($place) did not leave every address once:"
    diff <(echo "$want") <(echo "$have") | head -n 5 || true
  fi
  local lines
  lines=$(wc -l <"$dir/links.txt")
  if [ "$lines" != $((20000 + 40 * count)) ]; then
    fail "$count imports ($place) left $lines lines"
  fi
}

for place in rename in-place; do
  round 2 "$place"
  round 10 "$place"
done
[ "$failures" = 0 ] && echo "PASS: every import's lines are there once"

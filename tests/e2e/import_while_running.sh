#!/usr/bin/env bash
# A window runs; `tagvane --import` from the same folder adds a browser's
# bookmarks without a display of its own and without disturbing the window;
# the list on screen shows them without a restart, and closing the window
# leaves them in links.txt, with a backup of the file as it was.
# usage: import_while_running.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
source_dir=$2

source "$(dirname "$0")/support/window.sh"
use_program_dir "$binary" "$source_dir" links.txt language.txt
cp "$dir/links.txt" "$dir/links.before"
cat >"$dir/bookmarks.html" <<'HTML'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3>Imported</H3>
    <DL><p>
        <DT><A HREF="https://imported-one.example/">Imported one</A>
        <DT><A HREF="https://imported-two.example/">Imported two</A>
    </DL><p>
</DL><p>
HTML

in_xvfb '
  start_tagvane
  before=$(settled_rows)

  # No display for the job: it must not need one, nor ask the window anything.
  summary=$(env -u DISPLAY ./tagvane --import bookmarks.html 2>"$TAGVANE_DIR/import.err") || {
    echo "FAIL: the import failed: $(cat "$TAGVANE_DIR/import.err")"; kill $app; exit 1; }
  if [ "$summary" != "Added 2 bookmarks, 0 already there." ]; then
    echo "FAIL: the import said \"$summary\""; kill $app; exit 1
  fi
  kill -0 $app || { echo "FAIL: the window ended"; exit 1; }

  if ! rows_change_from "$before"; then
    echo "FAIL: the imported bookmarks did not show within thirty seconds"; kill $app; exit 1
  fi
  close_window $app
'
for address in https://imported-one.example/ https://imported-two.example/; do
  if ! grep -q "^$address^Imported [a-z]* - Imported^0^" "$dir/links.txt"; then
    fail "$address is not in links.txt after closing"
  fi
done
if [ "$(head -n "$(wc -l <"$dir/links.before")" "$dir/links.txt")" != "$(cat "$dir/links.before")" ]; then
  fail "the lines that were there before the import changed"
fi
backups=("$dir"/backups/links-*.txt)
if [ ${#backups[@]} != 1 ] || ! cmp -s "${backups[0]}" "$dir/links.before"; then
  fail "backups/ does not hold links.txt as it was before the import"
fi
checks_done

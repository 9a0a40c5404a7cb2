#!/usr/bin/env bash
# The Debian package that `make deb` built: lintian finds nothing to say,
# its desktop entry, software-centre description and manual page are
# valid, and installed into a scratch root it starts, keeps its bookmarks in
# the user's data folder made from the starter files, and runs its jobs.
# usage: debian_package.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
deb_dir=$(dirname "$binary")/deb
shopt -s nullglob
debs=("$deb_dir"/tagvane_*.deb)
if [ ${#debs[@]} != 1 ]; then
  echo "skipped: no package in $deb_dir (make deb builds it; make test does)"
  echo "0 passed, 0 failed, 1 skipped"
  exit 0
fi
deb=${debs[0]}
changes=("$deb_dir"/tagvane_*.changes)

source "$(dirname "$0")/support/window.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Lintian: no error, no warning (overrides only with a written reason).
lintian_out=$(lintian --fail-on error,warning --allow-root "$deb" "${changes[@]}" 2>&1) && lint=clean || lint=complaints
[ "$lint" = clean ] || echo "$lintian_out"
expect "lintian finds no error and no warning" clean "$lint"

root=$scratch/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/tagvane.desktop" && entry=valid || entry=invalid
expect "the desktop entry is valid" valid "$entry"
expect "it starts the installed program" 'Exec="/usr/bin/tagvane"' "$(grep '^Exec=' "$root/usr/share/applications/tagvane.desktop")"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tagvane.Tagvane.metainfo.xml" >/dev/null && meta=valid || meta=invalid
expect "the software-centre description is valid" valid "$meta"
man_warnings=$(man --warnings -l "$root/usr/share/man/man1/tagvane.1.gz" 2>&1 >/dev/null)
expect "the manual page renders without warnings" "" "$man_warnings"
expect "the starter links.txt is installed" yes "$([ -s "$root/usr/share/tagvane/links.txt" ] && echo yes || echo no)"
expect "the icon is installed" yes "$([ -s "$root/usr/share/icons/hicolor/scalable/apps/tagvane.svg" ] && echo yes || echo no)"

program=$root/usr/bin/tagvane
home=$scratch/home
mkdir -p "$home"
expect "--version" "Tagvane 2023.04" "$(env -u XDG_DATA_HOME HOME="$home" "$program" --version)"

# The program's folder is a system one (even for root, who may write
# there): links.txt goes to ~/.local/share/tagvane, made from the starters.
status=0
env -u XDG_DATA_HOME HOME="$home" "$program" --export "$scratch/out.html" >"$scratch/export.log" 2>&1 || status=$?
expect "--export runs" 0 "$status"
data=$home/.local/share/tagvane
expect "the data folder is made from the starter links.txt" yes \
  "$(cmp -s "$data/links.txt" "$root/usr/share/tagvane/links.txt" && echo yes || echo no)"
expect "and the starter language.txt" yes "$([ -s "$data/language.txt" ] && echo yes || echo no)"
expect "nothing is written beside the program" "tagvane" "$(ls "$root/usr/bin")"
expect "the export holds the starter bookmarks" yes "$(grep -q '<A HREF=' "$scratch/out.html" && echo yes || echo no)"

# XDG_DATA_HOME names the data folder's parent; one that cannot be made
# is said plainly, and the job ends with status 1.
touch "$scratch/not-a-folder"
status=0
XDG_DATA_HOME=$scratch/not-a-folder HOME="$home" "$program" --export "$scratch/out2.html" 2>"$scratch/err.log" || status=$?
expect "a data folder that cannot be made: status 1" 1 "$status"
expect "and the reason names it" yes "$(grep -qF "$scratch/not-a-folder/tagvane" "$scratch/err.log" && echo yes || echo no)"
# --links wins: no data folder is needed, or made.
cp "$root/usr/share/tagvane/links.txt" "$scratch/mine.txt"
status=0
XDG_DATA_HOME=$scratch/not-a-folder HOME="$home" "$program" --links "$scratch/mine.txt" --export "$scratch/out3.html" >/dev/null 2>&1 || status=$?
expect "--links wins over the data folder" 0 "$status"

# The window starts from the package, on the data folder.
export TAGVANE_DIR=$root/usr/bin HOME=$home
unset XDG_DATA_HOME
in_xvfb '
  start_tagvane
  echo "title=$(xdotool getwindowname "$window")" > "$HOME/window"
  close_window $app
' && window=started || window=failed
expect "the installed window starts" started "$window"
expect "with its title" "title=Tagvane" "$(cat "$home/window" 2>/dev/null)"

checks_done

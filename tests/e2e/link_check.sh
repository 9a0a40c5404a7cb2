#!/usr/bin/env bash
# `tagvane --check` and `tagvane --titles` as the real binary runs them,
# without a display, against the test server on 127.0.0.1: what they print,
# their exit status, what they leave in links.txt and beside it, and Ctrl+C
# stopping --titles with the titles fetched by then saved.
# usage: link_check.sh path/to/tagvane source-dir
set -euo pipefail
binary=$1
server_program="$(dirname "$binary")/tests/local_http_server"

source "$(dirname "$0")/support/window.sh"
dir=$(make_program_dir "$binary")
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
"$server_program" --log "$dir/requests.log" >"$dir/port" &
server=$!
for _ in $(seq 300); do [ -s "$dir/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$dir/port")"
cd "$dir"

cat >links.txt <<LINKS
$base/title^tag1^0^24.01.01 10:00:00^24.01.01 10:00:00
$base/status/404^news^2^24.01.02 10:00:00^24.01.02 10:00:00
$base/no-head^^0^24.01.03 10:00:00^24.01.03 10:00:00
ftp://127.0.0.1/file^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00
LINKS
cp links.txt links.before

# The check: one line per dead link, a summary, links.txt as it was.
status=0
out=$(env -u DISPLAY ./tagvane --check 2>check.err) || status=$?
expected=$(printf '404\t%s\nChecked 3 addresses: 1 dead link. 1 address not checked (not http or https).' "$base/status/404")
[ "$status" = 0 ] || fail "--check ended with $status: $(cat check.err)"
[ "$out" = "$expected" ] || fail "--check printed \"$out\""
cmp -s links.txt links.before || fail "--check changed links.txt"
grep -q "^$base/status/404^404^" links-dead.txt || fail "links-dead.txt does not hold the dead link"
[ "$(wc -l <links-dead.txt)" = 1 ] || fail "links-dead.txt holds more than the dead link"

# Titles: the captured and the untagged address get theirs.
status=0
out=$(env -u DISPLAY ./tagvane --titles 2>titles.err) || status=$?
[ "$status" = 0 ] || fail "--titles ended with $status: $(cat titles.err)"
[ "$out" = "Gave 2 bookmarks a title." ] || fail "--titles printed \"$out\""
grep -q "^$base/title^tag1 A plain title^0^24.01.01 10:00:00^" links.txt || fail "no title for /title"
grep -q "^$base/no-head^tag1 Only GET^0^24.01.03 10:00:00^" links.txt || fail "no title for /no-head"
grep -q "^$base/status/404^news^2^24.01.02 10:00:00^24.01.02 10:00:00$" links.txt ||
  fail "the tagged bookmark changed"

# Ctrl+C: one request at a time, stopped while the third page stalls.
cat >links.txt <<LINKS
$base/title^tag1^0^24.01.01 10:00:00^24.01.01 10:00:00
$base/utf8^tag1^0^24.01.02 10:00:00^24.01.02 10:00:00
$base/stall^tag1^0^24.01.03 10:00:00^24.01.03 10:00:00
$base/latin1-meta^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00
LINKS
env -u DISPLAY ./tagvane --titles --jobs 1 >stopped.out 2>stopped.err &
job=$!
for _ in $(seq 300); do grep -q "^GET /stall" requests.log && break; sleep 0.1; done
grep -q "^GET /stall" requests.log || fail "the stalled page was never asked for"
kill -INT "$job"
status=0
wait "$job" || status=$?
[ "$status" = 130 ] || fail "--titles stopped by Ctrl+C ended with $status"
[ "$(cat stopped.out)" = "Stopped after 2 of 4 addresses. Gave 2 bookmarks a title." ] ||
  fail "the stopped --titles printed \"$(cat stopped.out)\""
grep -q "^$base/utf8^tag1 Grüße aus Köln — schön^0^24.01.02 10:00:00^" links.txt || fail "the title fetched was not saved"
grep -q "^$base/latin1-meta^tag1^0^24.01.04 10:00:00^24.01.04 10:00:00$" links.txt ||
  fail "the bookmark not reached changed"
[ "$(wc -l <links.txt)" = 4 ] || fail "links.txt does not hold four whole lines"
grep -q "GET /latin1-meta" requests.log && fail "the page after the stopped one was asked for"

echo "$failures failed"
[ $failures = 0 ]

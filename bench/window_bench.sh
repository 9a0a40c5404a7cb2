#!/usr/bin/env bash
# The window as a person meets it: the real program started beside a large
# links.txt under Xvfb, driven by real key events, measured from outside the
# process (CPU from /proc/PID/stat, peak memory from VmHWM, the start until
# the list's first row is on the screen). Each figure stands beside a
# reference measured in the same run, and the run fails when one misses.
#
#   BENCH window_start_1m ms=<launch to first row, less the 600 ms start timer, median of three starts> ref_ms=<sort -k4,4> ratio=…
#   BENCH window_rss_1m mb=<VmHWM> small_mb=<VmHWM with the starter file> file_mb=<file>
#   BENCH window_key_1m ms=<CPU per keystroke, BackSpace and a letter in turn> ref_ms=<CPU of rg -F -i -c> ratio=…
#   BENCH window_down_1m ms=<CPU per Down key (scheduler time), median of three runs> small_ms=<the same with the starter file>
#   BENCH window_idle_1m ms_per_s=<CPU while idle, an address on the clipboard> small_ms_per_s=<the same, small file>
#
# usage: window_bench.sh path/to/tagvane path/to/links-1m.txt source-dir
set -euo pipefail
binary=$(readlink -f "$1")
large=$(readlink -f "$2")
source_dir=$(readlink -f "$3")

for tool in xvfb-run xdotool import xclip rg sort; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One program folder per file: the binary, the file as links.txt, the
# interface texts.
program_folder() {  # name, links file
  mkdir -p "$work/$1"
  cp "$binary" "$work/$1/tagvane"
  cp "$2" "$work/$1/links.txt"
  cp "$source_dir/data/language.txt" "$work/$1/"
}
program_folder large "$large"
program_folder small "$source_dir/data/links.txt"

# The references, each the median of three runs.
median3() { sort -n | sed -n 2p; }
sort_ms=$(for _ in 1 2 3; do
  start=$(date +%s%N)
  LC_ALL=C sort -t^ -k4,4 "$large" >/dev/null
  echo $((($(date +%s%N) - start) / 1000000))
done | median3)
rg_ms=$(for _ in 1 2 3; do
  TIMEFORMAT='%3U %3S'
  { time rg --no-mmap -F -i -c history "$large" >/dev/null || true; } 2>&1 | awk '{ printf "%d\n", ($1 + $2) * 1000 }'
done | median3)

# Runs inside Xvfb: measures one program folder and prints name=value lines.
measure_script='
set -euo pipefail
ticks=$(getconf CLK_TCK)
cpu_ms() {  # utime + stime of the process, in ms
  local stat
  stat=$(cat /proc/$app/stat)
  stat=${stat##*) }
  awk -v t="$ticks" "{ printf \"%d\n\", (\$12 + \$13) * 1000 / t }" <<<"$stat"
}
# The same in microseconds, from the scheduler: every thread of the process
# now running (none starts or ends while a key is pressed). Ticks of 10 ms
# are too coarse for a key that costs a few.
cpu_us() {
  cat /proc/$app/task/*/schedstat | awk "{ ns += \$1 } END { printf \"%d\n\", ns / 1000 }"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits until the process has used no more than one tick of CPU in 300 ms.
quiet() {
  local before after
  before=$(cpu_ms)
  while :; do
    sleep 0.3
    after=$(cpu_ms)
    [ $((after - before)) -le $((1000 / ticks)) ] && return 0
    before=$after
  done
}
# Colours in the first row of the list: one or two until it is drawn.
first_row_colours() {
  import -window root -crop "600x16+$((X + 60))+$((Y + 128))" -format %k info: 2>/dev/null || echo 0
}

launched=$(now_ms)
QT_QPA_PLATFORM=xcb ./tagvane 2>stderr.log &
app=$!
window=""
while :; do
  window=$(xdotool search --class tagvane 2>/dev/null | head -n 1 || true)
  if [ -n "$window" ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = 1536 ] && [ "$HEIGHT" = 864 ] && [ "$(first_row_colours)" -gt 4 ] && break
  fi
  kill -0 $app || { echo "window_bench: the program ended" >&2; exit 1; }
  sleep 0.02
done
echo "start_ms=$(($(now_ms) - launched))"
if [ -n "${START_ONLY:-}" ]; then
  kill $app
  wait $app 2>/dev/null || true
  exit 0
fi
quiet

# Idle, with a bookmarked address on the clipboard.
printf %s "$(head -n 1 links.txt | cut -d^ -f1)" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
clip=$!
quiet
before=$(cpu_ms); t0=$(now_ms)
sleep 5
idle=$(( ($(cpu_ms) - before) * 1000 * 100 / ($(now_ms) - t0) ))
echo "idle_ms_per_s=$((idle / 100)).$(printf %02d $((idle % 100)))"
kill $clip 2>/dev/null || true

# A word found in one line of ten, then BackSpace and its last letter in
# turn: each BackSpace searches the whole list again and lists what it finds.
xdotool type --delay 200 history
quiet
[ -z "${WINDOW_BENCH_SHOTS:-}" ] || import -window root "$WINDOW_BENCH_SHOTS/typed.png"
pairs=10
before=$(cpu_ms); t0=$(now_ms)
for _ in $(seq $pairs); do xdotool key --delay 250 BackSpace y; done
quiet
spent=$(( $(cpu_ms) - before ))
echo "key_ms_x100=$(( spent * 100 / (2 * pairs) ))"

# Back to the whole list, then the Down key: a few presses first (the
# first bold text, the first row moved), then three runs of 40 presses,
# down, back up and down again, of which the middle one counts: one slow
# spell of the machine moved a single run by half.
xdotool key --delay 200 ctrl+a BackSpace
quiet
xdotool key --delay 100 Down Down Down Down Down
quiet
presses=40
runs=""
for key in Down Up Down; do
  before=$(cpu_us)
  xdotool key --delay 100 $(for _ in $(seq $presses); do printf "%s " $key; done)
  quiet
  runs="$runs $(( ($(cpu_us) - before) / 10 / presses ))"
done
[ -z "${WINDOW_BENCH_SHOTS:-}" ] || import -window root "$WINDOW_BENCH_SHOTS/down.png"
echo "down_ms_x100=$(printf "%s\n" $runs | sort -n | sed -n 2p)"
echo "down_runs_x100=$(echo $runs | tr " " ,)"

echo "hwm_kb=$(awk "/^VmHWM/ { print \$2 }" /proc/$app/status)"
kill $app
wait $app 2>/dev/null || true
'

run_window() {  # program folder
  (cd "$1" && xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "$measure_script")
}
value() { grep "^$2=" <<<"$1" | cut -d= -f2; }
x100() { awk -v v="$1" 'BEGIN { printf "%.2f", v / 100 }'; }

small=$(run_window "$work/small")
large_run=$(run_window "$work/large")
# The start, a single measure of a second or so, twice more: the middle
# of the three counts.
start_runs="$(value "$large_run" start_ms)"
for _ in 1 2; do
  start_runs="$start_runs $(value "$(START_ONLY=1 run_window "$work/large")" start_ms)"
done

file_mb=$(awk -v b="$(stat -c %s "$large")" 'BEGIN { printf "%.1f", b / 1048576 }')
start_ms=$(( $(printf "%s\n" $start_runs | sort -n | sed -n 2p) - 600 ))
rss_mb=$(awk -v k="$(value "$large_run" hwm_kb)" 'BEGIN { printf "%.1f", k / 1024 }')
small_mb=$(awk -v k="$(value "$small" hwm_kb)" 'BEGIN { printf "%.1f", k / 1024 }')
key_ms=$(x100 "$(value "$large_run" key_ms_x100)")
down_ms=$(x100 "$(value "$large_run" down_ms_x100)")
small_down_ms=$(x100 "$(value "$small" down_ms_x100)")
idle=$(value "$large_run" idle_ms_per_s)
small_idle=$(value "$small" idle_ms_per_s)

echo "Start, launch to first row in each run (ms): $(echo $start_runs | tr " " ,)"
echo "Down key, CPU per press in each run (ms x 100): large $(value "$large_run" down_runs_x100), small $(value "$small" down_runs_x100)"

status=0
# Prints a BENCH line with its verdict; a missed target fails the run.
report() {  # line, condition as awk text
  if awk "BEGIN { exit !($2) }"; then echo "$1 ok"; else echo "$1 MISSED"; status=1; fi
}
start_ratio=$(awk -v a="$start_ms" -v b="$sort_ms" 'BEGIN { printf "%.2f", a / b }')
key_ratio=$(awk -v a="$key_ms" -v b="$rg_ms" 'BEGIN { printf "%.2f", a / b }')
report "BENCH window_start_1m ms=$start_ms ref_ms=$sort_ms ratio=$start_ratio target_ratio=0.6" "$start_ratio <= 0.6"
report "BENCH window_rss_1m mb=$rss_mb small_mb=$small_mb file_mb=$file_mb target=small_mb+1.5*file_mb" \
  "$rss_mb <= $small_mb + 1.5 * $file_mb"
report "BENCH window_key_1m ms=$key_ms ref_ms=$rg_ms ratio=$key_ratio target_ratio=0.5" "$key_ratio <= 0.5"
report "BENCH window_down_1m ms=$down_ms small_ms=$small_down_ms target=small_ms+1" "$down_ms <= $small_down_ms + 1"
report "BENCH window_idle_1m ms_per_s=$idle small_ms_per_s=$small_idle target=small+2" "$idle <= $small_idle + 2"
exit $status

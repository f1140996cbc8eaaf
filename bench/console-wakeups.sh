#!/bin/sh
# Counts how often the idle console's window thread wakes up: it opens the
# demo show offscreen, lets it settle, and counts the voluntary context
# switches of the main thread over the measuring time.
#
#   bench/console-wakeups.sh [SECONDS]
#
# SECONDS: how long to measure (default 10). Prints the wake-ups per second
# and exits 1 when they are more than 60 a second. Needs the console built
# (build/bin/stagora).
set -eu

seconds=${1:-10}
case $seconds in '' | 0 | *[!0-9]*) echo "SECONDS must be a whole number above 0" >&2; exit 2 ;; esac
limit=60

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
[ -x "$bin/stagora" ] || { echo "missing $bin/stagora: run ./scripts/build first" >&2; exit 2; }

. "$root/bench/console-sandbox.sh"
cp "$root/data/demo.asc" "$work/demo.asc"

"$bin/stagora" "$work/demo.asc" >"$work/console.log" 2>&1 &
pid=$!

# Ready once it has written its inbox handle; then let the start settle.
for _ in $(seq 1 100); do
  if [ -f "$work/win/stagora.ini" ] &&
    awk '/^\[OEM Message Handle\]/ { getline; exit !($1 != "" && $1 != 0) }' "$work/win/stagora.ini"; then
    break
  fi
  kill -0 "$pid" 2>/dev/null || { cat "$work/console.log" >&2; echo "the console ended" >&2; exit 2; }
  sleep 0.1
done
sleep 2

switches() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$pid/task/$pid/status"; }
start=$(switches)
sleep "$seconds"
end=$(switches)
kill -0 "$pid" 2>/dev/null || { echo "the console ended during the measurement" >&2; exit 2; }

awk -v n="$((end - start))" -v s="$seconds" -v limit="$limit" 'BEGIN {
  rate = n / s
  printf "idle console, demo show, %d s: %d window-thread wake-ups, %.1f a second (at most %d)\n", s, n, rate, limit
  exit rate > limit
}'

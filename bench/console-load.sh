#!/bin/sh
# Plays the four-universe benchmark show on the built console, offscreen, and
# prints what the console costs while chaser 1 fades all 2048 channels between
# full and 10 (2 s each way) on two simulated cards with dual input/output
# (universes 1-2 on the card at 3352, 3-4 on the second one at 3360).
#
#   bench/console-load.sh [SECONDS] [ENGINE]
#
# SECONDS: how long to measure (default 30). ENGINE: the crossfade engine
# type of the configuration, 0 internal (default) or 1 multimedia timer.
# Prints the CPU use in percent of one core and the resident memory (now and
# at its peak). Needs ./scripts/build first (stagora and winmsg-send).
set -eu

seconds=${1:-30}
engine=${2:-0}
case $seconds in '' | *[!0-9]*) echo "SECONDS must be a whole number" >&2; exit 1 ;; esac
case $engine in 0 | 1) ;; *) echo "ENGINE must be 0 or 1" >&2; exit 1 ;; esac

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
here=$root/bench/console-load
for program in "$bin/stagora" "$bin/winmsg-send"; do
  [ -x "$program" ] || { echo "missing $program: run ./scripts/build first" >&2; exit 1; }
done

. "$root/bench/console-sandbox.sh"
# The simulated machine with the second card: with one card alone the
# console's universes 3 and 4 find no interface and cost nothing.
export STAGORA_IOPORT=sim2
sed "s/@ENGINE@/$engine/" "$here/STAGORA.CFG" >"$work/app/STAGORA.CFG"
cp "$here/four-universes.asc" "$work/four-universes.asc"

"$bin/stagora" "$work/four-universes.asc" >"$work/console.log" 2>&1 &
pid=$!

# The console's command inbox, from the hand-off file it writes at start.
inbox=
for _ in $(seq 1 100); do
  if [ -f "$work/win/stagora.ini" ]; then
    inbox=$(awk '/^\[OEM Message Handle\]/ { getline; print $1; exit }' "$work/win/stagora.ini")
    [ -n "$inbox" ] && [ "$inbox" != 0 ] && break
  fi
  kill -0 "$pid" 2>/dev/null || { cat "$work/console.log" >&2; echo "the console ended" >&2; exit 1; }
  sleep 0.1
done
[ -n "$inbox" ] && [ "$inbox" != 0 ] || { echo "the console wrote no inbox handle" >&2; exit 1; }

# Start the chaser as another program would, then let it run in.
"$bin/winmsg-send" --handle "$inbox" --text "CHASER1 ON" >/dev/null
sleep 2

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
start=$(cpu_ticks)
sleep "$seconds"
end=$(cpu_ticks)
kill -0 "$pid" 2>/dev/null || { echo "the console ended during the measurement" >&2; exit 1; }
rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")

awk -v t="$((end - start))" -v hz="$ticks" -v s="$seconds" -v e="$engine" -v rss="$rss" -v peak="$peak" 'BEGIN {
  printf "engine %s (%s), %d s: CPU %.1f %% of one core, resident %.1f MB (peak %.1f MB)\n",
    e, e == 1 ? "multimedia timer" : "internal", s, 100 * t / hz / s, rss / 1024, peak / 1024
}'

#!/bin/sh
# Runs a test program on the X server of $DISPLAY under a window manager, so
# that windows get frames, placement and focus as on a desktop. Waits until the
# manager has taken the screen and frames windows, and fails (never skips) when
# it does not.
set -u
# --ready PROGRAM: what waits until the manager frames new windows.
ready=
if [ "${1:-}" = "--ready" ]; then
  ready=$2
  shift 2
fi
[ -n "${DISPLAY:-}" ] || { echo "under-window-manager: no DISPLAY" >&2; exit 2; }
# The manager's own files stay out of the user's home.
export XDG_CONFIG_HOME="${XDG_RUNTIME_DIR:-/tmp}/wm-config" XDG_CACHE_HOME="${XDG_RUNTIME_DIR:-/tmp}/wm-cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
# What the manager says, shown where it does not start.
said="$XDG_CACHE_HOME/openbox.log"
# A manager that ends as it starts is started again, up to three times.
starts=1
openbox --sm-disable >"$said" 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if ! kill -0 "$wm" 2>/dev/null && [ "$starts" -lt 3 ]; then
    echo "under-window-manager: the window manager ended as it started; once more" >&2
    cat "$said" >&2
    starts=$((starts + 1))
    openbox --sm-disable >"$said" 2>&1 &
    wm=$!
  elif [ "$tries" -gt 600 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "under-window-manager: the window manager did not start" >&2
    cat "$said" >&2
    kill "$wm" 2>/dev/null
    exit 2
  fi
  sleep 0.1
done
# Named on the root window, the manager may still be starting: it frames a
# window of its own first.
if [ -n "$ready" ] && ! "$ready"; then
  kill "$wm" 2>/dev/null
  exit 2
fi
"$@"
status=$?
# A test may have held the manager up (SIGSTOP); a stopped one takes no
# SIGTERM until it goes on.
kill "$wm" 2>/dev/null
kill -CONT "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status

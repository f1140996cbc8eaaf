# Sourced by the console benchmarks: a program folder, hand-off folder,
# message-layer folder and shared-memory namespace of their own in $work, so
# the user's settings and running consoles are never touched; the console
# started as $pid is ended and $work removed on exit.
work=$(mktemp -d "${TMPDIR:-/tmp}/stagora-bench.XXXXXX")
mkdir -p "$work/app" "$work/win" "$work/run"
chmod 700 "$work" "$work/run"
export STAGORA_HOME="$work/app" STAGORA_WINDIR="$work/win" XDG_RUNTIME_DIR="$work/run" \
  STAGORA_SHM_NAMESPACE="bench$$" QT_QPA_PLATFORM=offscreen

pid=
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT INT TERM

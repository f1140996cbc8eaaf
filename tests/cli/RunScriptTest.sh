#!/bin/sh
# ./scripts/run names no show of its own: the console itself opens the demo
# at its first start and the last show after it, so a show the operator kept
# is never replaced by the demo. A show named is passed on as it is. It
# builds only what it starts (the suite's programs, no tests). The script
# runs in a copy of the tree whose build step and console are stand-ins that
# only say what they were given.
set -eu
source_root=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/run-script.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/root/scripts" "$tmp/root/build/bin" "$tmp/root/data" "$tmp/home/.local/share/stagora"
cp "$source_root/scripts/run" "$tmp/root/scripts/run"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/built"\n' "$tmp" >"$tmp/root/scripts/build"
printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >"%s/args"\n' "$tmp" >"$tmp/root/build/bin/stagora"
chmod +x "$tmp/root/scripts/build" "$tmp/root/build/bin/stagora"
# A program folder that already keeps an autosave and a demo.
: >"$tmp/home/.local/share/stagora/stagora.asc"
: >"$tmp/home/.local/share/stagora/demo.asc"

fail=0
check() { # what the start was, and the argument count and arguments the console must be given
  got=$(cat "$tmp/args")
  if [ "$got" != "$2" ]; then
    echo "FAIL ($1): the console was given '$got', expected '$2'" >&2
    fail=1
  fi
  rm -f "$tmp/args"
  built=$(cat "$tmp/built")
  if [ "$built" != "stagora_suite" ]; then
    echo "FAIL ($1): the build was asked for '$built', expected the suite's programs alone" >&2
    fail=1
  fi
  rm -f "$tmp/built"
}

env -u STAGORA_HOME HOME="$tmp/home" QT_QPA_PLATFORM=offscreen sh "$tmp/root/scripts/run" >/dev/null
check "no show" "0"
env HOME="$tmp/home" STAGORA_HOME="$tmp/app/" QT_QPA_PLATFORM=offscreen sh "$tmp/root/scripts/run" >/dev/null
check "no show, STAGORA_HOME" "0"
env HOME="$tmp/home" QT_QPA_PLATFORM=offscreen sh "$tmp/root/scripts/run" /shows/mine.asc >/dev/null
check "a show of its own" "1
/shows/mine.asc"
exit $fail

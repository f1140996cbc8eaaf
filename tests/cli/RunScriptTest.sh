#!/bin/sh
# ./scripts/run without a show: the console is given the demo show of its
# program folder, never the repository's data/demo.asc. The script runs in a
# copy of the tree whose build step and console are stand-ins that only say
# what they were given.
set -eu
source_root=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/run-script.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/root/scripts" "$tmp/root/build/bin" "$tmp/root/data" "$tmp/home"
cp "$source_root/scripts/run" "$tmp/root/scripts/run"
printf '#!/bin/sh\n' >"$tmp/root/scripts/build"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/args"\n' "$tmp" >"$tmp/root/build/bin/stagora"
chmod +x "$tmp/root/scripts/build" "$tmp/root/build/bin/stagora"

fail=0
check() { # what the environment is, and the path the console must be given
  got=$(cat "$tmp/args")
  if [ "$got" != "$2" ]; then
    echo "FAIL ($1): the console was given '$got', expected '$2'" >&2
    fail=1
  fi
  rm -f "$tmp/args"
}

env -u STAGORA_HOME HOME="$tmp/home" QT_QPA_PLATFORM=offscreen sh "$tmp/root/scripts/run" >/dev/null
check "HOME only" "$tmp/home/.local/share/stagora/demo.asc"
env HOME="$tmp/home" STAGORA_HOME="$tmp/app/" QT_QPA_PLATFORM=offscreen sh "$tmp/root/scripts/run" >/dev/null
check "STAGORA_HOME" "$tmp/app/demo.asc"
# A show named on the command line is passed on as it is.
env HOME="$tmp/home" QT_QPA_PLATFORM=offscreen sh "$tmp/root/scripts/run" /shows/mine.asc >/dev/null
check "a show of its own" "/shows/mine.asc"
exit $fail

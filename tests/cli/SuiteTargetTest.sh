#!/bin/sh
# What ./scripts/run builds (the target stagora_suite) holds every program the
# build installs in bin/ and the driver library, so the console finds each
# companion and helper it starts; and nothing of the tests or benchmarks, so a
# first start does not wait for them.
set -eu
source_root=$1
build=$2
ninja=$3
# The tool "inputs" leaves out the target's own inputs: "query" names them.
inputs=$("$ninja" -C "$build" -t inputs stagora_suite
  "$ninja" -C "$build" -t query stagora_suite | sed -n 's/^    \([^ ]*\)$/\1/p')
fail=0
has() { printf '%s\n' "$inputs" | grep -qx "$1"; }

programs=$("$ninja" -C "$build" -t targets all | sed -n 's|^\(bin/[^:]*\): CXX_EXECUTABLE_LINKER.*|\1|p')
if [ -z "$programs" ]; then
  echo "FAIL: no program of bin/ found in the build" >&2
  exit 1
fi
for program in $programs; do
  # The tests' own helpers land in bin/ too; no program starts them.
  if "$ninja" -C "$build" -t query "$program" | grep -qE '^    (tests|bench)/'; then
    continue
  fi
  if ! has "$program"; then
    echo "FAIL: $program is built into bin/ but ./scripts/run does not build it" >&2
    fail=1
  fi
done
for needed in bin/stagora bin/Touch bin/OVLClient lib/libstagora.so; do
  if ! has "$needed"; then
    echo "FAIL: ./scripts/run does not build $needed" >&2
    fail=1
  fi
done

# Sources are named from the root, what the build makes from the build folder.
strays=$(printf '%s\n' "$inputs" |
  awk -v root="$source_root/" '{ if (index($0, root) == 1) $0 = substr($0, length(root) + 1); print }' |
  grep -E '^(tests|bench)/|libgtest|libbenchmark' || true)
if [ -n "$strays" ]; then
  echo "FAIL: ./scripts/run would build tests or benchmarks:" >&2
  printf '%s\n' "$strays" | head -20 >&2
  fail=1
fi
exit $fail

#!/bin/sh
# Runs every test: sets up and builds (tools/setup.sh), then the native unit
# tests, the Win32 tests under Wine on a private X display, and a short run
# of each fuzz target.  The last line is "N passed, N failed"; the exit code
# is non-zero when anything failed.
#
#   tools/test.sh
#
# QRN_BUILD as for setup.sh.  Fuzz targets are the executables that the fuzz
# tree builds below $QRN_BUILD/fuzz/fuzz/; a folder fuzz/<area>/corpus/<target>/
# seeds one when present.  Logs go to $QRN_BUILD/*.ctest.log and $QRN_BUILD/fuzz-logs/.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tools/build-env.sh"

JOBS=$(nproc 2>/dev/null || echo 2)
CTEST_TIMEOUT=${QRN_CTEST_TIMEOUT:-900}   # a whole ctest run
TEST_TIMEOUT=120                          # one test without its own limit
FUZZ_SECONDS=${QRN_FUZZ_SECONDS:-60}      # shared by the fuzz targets
INTERP_FUZZ_SECONDS=${QRN_INTERP_FUZZ_SECONDS:-60}  # the interpreter's own

passed=0
failed=0
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qrn-test.XXXXXX")
WINE_STARTED=

STARTED=$(date +%s)
log() { echo "test: [$(($(date +%s) - STARTED))s] $*" >&2; }
count() { passed=$((passed + $1)); failed=$((failed + $2)); }

# A persistent wineserver and one idle GUI process keep Wine's services and
# desktop process alive, started once with their stdio away from the tests.
start_wine() {
  keeper=$QRN_WIN32/tools/winekeeper/winekeeper.exe
  [ -f "$keeper" ] || { log "missing $keeper"; return 1; }
  wineserver -p </dev/null >/dev/null 2>&1
  WINE_STARTED=1
  wine "$keeper" "$WORK/keeper-ready" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 300); do
    [ -f "$WORK/keeper-ready" ] && return 0
    sleep 0.1
  done
  log "the Wine keeper process did not start"
  return 1
}

stop_wine() {
  [ -n "$WINE_STARTED" ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
  WINE_STARTED=
}

cleanup() {
  stop_wine
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# run_ctest <name> <build dir>: counts its tests; a run that ends without
# a summary (it hung or crashed) counts as one failure.
run_ctest() {
  name=$1
  dir=$2
  logfile=$QRN_BUILD/$name.ctest.log
  if [ ! -f "$dir/CTestTestfile.cmake" ]; then
    log "$name: no test tree in $dir"
    count 0 1
    return
  fi
  log "$name: running ctest -j$JOBS"
  timeout -k 10 "$CTEST_TIMEOUT" ctest --test-dir "$dir" -j"$JOBS" --timeout "$TEST_TIMEOUT" \
    --output-on-failure --no-tests=ignore </dev/null >"$logfile" 2>&1
  summary=$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$logfile" | tail -n 1)
  if [ -z "$summary" ]; then
    if grep -q 'No tests were found' "$logfile"; then
      log "$name: no tests"
      return
    fi
    log "$name: ctest ended without a summary (log: $logfile)"
    tail -n 20 "$logfile" >&2
    count 0 1
    return
  fi
  total=$(echo "$summary" | sed -E 's/.* out of ([0-9]+).*/\1/')
  bad=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/')
  count $((total - bad)) "$bad"
  log "$name: $((total - bad)) passed, $bad failed (log: $logfile)"
  if [ "$bad" -ne 0 ]; then
    failure_output "$logfile" >&2
    sed -n '/The following tests FAILED/,$p' "$logfile" >&2
  fi
}

# The output of each failed test in a ctest log (at most 60 lines each), so
# that a CI log shows why without the build tree.
failure_output() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#/ { show = ($0 ~ /\*\*\*(Failed|Timeout|Exception)|Not Run/); lines = 0 }
    /^ +Start +[0-9]+:/ { show = 0 }
    /^[0-9]+% tests passed/ { show = 0 }
    show && lines++ < 60 { print }
  ' "$1"
}

run_fuzzers() {
  [ -d "$QRN_FUZZ/fuzz" ] || return 0
  targets=$(find "$QRN_FUZZ/fuzz" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -print | sort)
  [ -n "$targets" ] || return 0
  n=$(echo "$targets" | wc -l)
  share=$((FUZZ_SECONDS / n))
  [ "$share" -ge 5 ] || share=5
  mkdir -p "$QRN_BUILD/fuzz-logs"
  for target in $targets; do
    name=$(basename "$target")
    # The interpreter's fuzzer reads whole scripts, the widest input of
    # all: it gets a minute of its own.
    seconds=$share
    [ "$name" = interp_fuzzer ] && seconds=$INTERP_FUZZ_SECONDS
    corpus=$WORK/corpus-$name
    mkdir -p "$corpus"
    seeds=$(find "$ROOT/fuzz" -type d -path "*/corpus/$name" | head -n 1)
    # shellcheck disable=SC2086
    if timeout -k 10 $((seconds + 60)) "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$QRN_BUILD/fuzz-logs/$name-" "$corpus" $seeds \
      </dev/null >"$QRN_BUILD/fuzz-logs/$name.log" 2>&1; then
      count 1 0
      log "fuzz $name: ${seconds}s, no failure"
    else
      count 0 1
      log "fuzz $name: FAILED (log: $QRN_BUILD/fuzz-logs/$name.log)"
      tail -n 30 "$QRN_BUILD/fuzz-logs/$name.log" >&2
    fi
  done
}

main() {
  if ! sh "$ROOT/tools/setup.sh" </dev/null; then
    log "setup or build failed; running what was built"
    count 0 1
  fi

  run_ctest native "$QRN_NATIVE"

  if start_display && start_wine; then
    run_ctest win32 "$QRN_WIN32"
  else
    count 0 1
  fi
  stop_wine
  stop_display

  run_fuzzers
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

main

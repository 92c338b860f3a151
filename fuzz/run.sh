#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ for a set time (or a set number of
# executions) on a working copy of its seed corpus; a crash, a sanitizer
# report, a leak or a hang fails the run and leaves the input in
# build-fuzz/crashes/<target>/.
#
#   fuzz/run.sh                     # each target 60 seconds
#   FUZZ_SECONDS=5 fuzz/run.sh      # what CI does
#   FUZZ_RUNS=10000000 FUZZ_WORKERS=3 fuzz/run.sh editor   # 10 million executions, 3 processes
#
# Names after the options choose targets (default: all). The sandbox of the
# targets lives in a directory of the run in $TMPDIR (default /dev/shm when
# it is there, so that the saves' fsync calls cost nothing).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
RUNS=${FUZZ_RUNS:-}
WORKERS=${FUZZ_WORKERS:-1}
# A smaller quarantine and shorter allocation stacks keep long runs fast and
# their memory flat; a report still names where the memory came from.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64:malloc_context_size=8}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# The sandboxes of this run go in a directory of its own, removed at its end:
# a worker ended by a signal or a crash has no time to remove its own.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/vornax-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# The largest input each target takes: the whole record files it reads.
# editor_loop keeps to shorter texts and key scripts, so that its rate holds
# as libFuzzer lets the inputs grow.
declare -A MAXLEN=([screens]=16000 [ansiart]=16000 [settings]=3500 [menudata]=4096 [editor]=1024 [editor_loop]=512
                   [qnt]=4096 [command]=2048 [check]=4096 [keys]=256 [frames]=1024)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(screens ansiart frames settings menudata editor editor_loop qnt command check keys)

# The executions of all workers of a target: each worker's final count, or
# the last count it reported when it was stopped.
executions() {
  for log in "$1"/worker*.log; do
    grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' ||
      grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || echo 0
  done | awk '{ s += $1 } END { print s + 0 }'
}

status=0
for t in "${targets[@]}"; do
  bin=$BUILD/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz: $bin is missing (make fuzz builds it)"; exit 1; }
  # A main-loop target (NAME_loop) takes the inputs of its whole-program
  # target NAME and shares its seeds.
  seeds=${t%_loop}
  work=$BUILD/corpus/$t crashes=$BUILD/crashes/$t logs=$BUILD/logs/$t
  mkdir -p "$work" "$crashes" "$logs"
  # Only this run's logs count: an earlier run may have had more workers.
  rm -f "$logs"/worker*.log
  cp -n fuzz/corpus/$seeds/* "$work"/ 2>/dev/null || true
  opts=(-max_len=${MAXLEN[$t]} -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$PWD/$crashes/")
  if [ -n "$RUNS" ]; then
    opts+=(-runs=$(( (RUNS + WORKERS - 1) / WORKERS )))
  else
    opts+=(-max_total_time="$SECONDS_EACH")
  fi
  pids=()
  for w in $(seq 1 "$WORKERS"); do
    "$bin" "${opts[@]}" -reload=1 "$work" > "$logs/worker$w.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  runs=$(executions "$logs")
  if [ $failed = 0 ]; then
    echo "fuzz_$t: $runs executions, no failure"
  else
    echo "fuzz_$t: FAILED after $runs executions; see $logs/ and $crashes/"
    grep -h -A20 -E '^==[0-9]+==ERROR|runtime error|deadly signal|ALARM' "$logs"/worker*.log | head -40
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them, as many at a time
# as tools/jobs.sh allows, in build/fuzz ($FUZZ_BUILD_DIR overrides).
#
#   tools/fuzz.sh [SECONDS]   random runs of SECONDS each (else $FUZZ_SECONDS,
#                             else 60). New inputs go to build/fuzz/corpus/,
#                             so later runs start from what earlier ones found.
#   tools/fuzz.sh --ci        what CI runs: every committed seed, then a fixed
#                             number of new inputs from a fixed seed (about a
#                             minute a target; $FUZZ_RUNS sets it for all),
#                             starting from the seeds only, so a red run is
#                             reproducible.
#
# The committed seeds under fuzz/corpus/ are only read. A crash, leak,
# timeout or failed property leaves its input under build/fuzz/artifacts/,
# prints it in hex, and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh

mode=random
if [ "${1:-}" = "--ci" ]; then
  mode=ci
  shift
fi
seconds="${1:-${FUZZ_SECONDS:-60}}"
# Runs per target in the CI form, about a minute each on a loaded core: the
# regex targets run an exponential reference matcher.
declare -A ci_runs=([fuzz_regex_compile]=9000 [fuzz_regex_match]=8000
                    [fuzz_anonymize]=80000 [fuzz_deanonymize]=140000 [fuzz_mask_stream]=100000
                    [fuzz_deny_list]=200000 [fuzz_recognizers]=1000
                    [fuzz_document]=30000)
jobs="$(textveil_jobs)"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
targets=(fuzz_regex_compile fuzz_regex_match fuzz_anonymize fuzz_deanonymize fuzz_mask_stream fuzz_deny_list
         fuzz_recognizers fuzz_document)

mkdir -p "$build/logs"
if ! { CC=clang CXX=clang++ cmake -S . -B "$build" -DTEXTVEIL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "$jobs" --target "${targets[@]}"; } >"$build/logs/build.log" 2>&1; then
  cat "$build/logs/build.log"
  exit 1
fi

run_target() {
  local target="$1"
  local dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=("-dict=fuzz/dict/$target.dict")
  local seeds=()
  [ -d "fuzz/corpus/$target" ] && [ -n "$(ls -A "fuzz/corpus/$target")" ] && seeds=("fuzz/corpus/$target")
  rm -rf "$build/artifacts/$target"
  mkdir -p "$build/artifacts/$target"
  local corpus="$build/corpus/$target" limits=(-max_total_time="$seconds")
  if [ "$mode" = ci ]; then
    # A fresh output folder: what earlier runs found must not change this one.
    corpus="$build/ci-corpus/$target"
    rm -rf "$corpus"
    limits=(-runs="${FUZZ_RUNS:-${ci_runs[$target]}}" -seed=20261221)
  fi
  mkdir -p "$corpus"
  "$build/fuzz/$target" "$corpus" "${seeds[@]}" "${dict[@]}" \
    "${limits[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target/" >"$build/logs/$target.log" 2>&1
}

declare -A pid_of
failed=0
report() {
  local target="$1" status="$2" log="$build/logs/$1.log"
  if [ "$status" -eq 0 ]; then
    echo "$target: $(grep -a -E '^#[0-9]+.*DONE' "$log" | tail -1 | sed -E 's/ +/ /g')"
  else
    failed=1
    echo "$target: FAILED (exit $status); log $log, inputs in $build/artifacts/$target/"
    grep -a -E 'property failed|ERROR: |SUMMARY|^  ' "$log" | head -20 || tail -20 "$log"
    local input
    for input in "$build/artifacts/$1"/*; do
      [ -f "$input" ] && echo "  input $(basename "$input"): $(od -An -tx1 -v "$input" | tr -d ' \n' | head -c 4096)"
    done
  fi
}

running=()
for target in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$jobs" ]; do
    oldest="${running[0]}"
    running=("${running[@]:1}")
    status=0
    wait "${pid_of[$oldest]}" || status=$?
    report "$oldest" "$status"
  done
  run_target "$target" &
  pid_of[$target]=$!
  running+=("$target")
done
for target in "${running[@]}"; do
  status=0
  wait "${pid_of[$target]}" || status=$?
  report "$target" "$status"
done
exit "$failed"

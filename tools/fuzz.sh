#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for SECONDS
# (the argument, else $FUZZ_SECONDS, else 60), as many at a time as there
# are cores ($FUZZ_JOBS overrides). New inputs go to build/fuzz/corpus/ (the
# build directory is $FUZZ_BUILD_DIR when set), so
# later runs start from what earlier ones found; the committed seeds under
# fuzz/corpus/ are only read. A crash, leak, timeout or failed property
# leaves its input under build/fuzz/artifacts/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-${FUZZ_SECONDS:-60}}"
jobs="${FUZZ_JOBS:-$(nproc)}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
targets=(fuzz_regex_compile fuzz_regex_match fuzz_anonymize fuzz_deanonymize)

mkdir -p "$build/logs"
if ! { CC=clang CXX=clang++ cmake -S . -B "$build" -DTEXTVEIL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"; } >"$build/logs/build.log" 2>&1; then
  cat "$build/logs/build.log"
  exit 1
fi

run_target() {
  local target="$1"
  local dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=("-dict=fuzz/dict/$target.dict")
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  local seeds=()
  [ -d "fuzz/corpus/$target" ] && [ -n "$(ls -A "fuzz/corpus/$target")" ] && seeds=("fuzz/corpus/$target")
  "$build/fuzz/$target" "$build/corpus/$target" "${seeds[@]}" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target/" >"$build/logs/$target.log" 2>&1
}

declare -A pid_of
failed=0
report() {
  local target="$1" status="$2" log="$build/logs/$1.log"
  if [ "$status" -eq 0 ]; then
    echo "$target: $(grep -E '^#[0-9]+.*DONE' "$log" | tail -1 | sed -E 's/ +/ /g')"
  else
    failed=1
    echo "$target: FAILED (exit $status); log $log, inputs in $build/artifacts/$target/"
    grep -E 'property failed|ERROR: |SUMMARY|^  ' "$log" | head -20 || tail -20 "$log"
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

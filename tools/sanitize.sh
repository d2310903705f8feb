#!/usr/bin/env bash
# The suites under the sanitizers and valgrind. Each part can be run alone:
#   tools/sanitize.sh [cpp] [addon] [valgrind] [leaks]     (no argument: all four)
#   cpp       the C++ suite built with AddressSanitizer and UBSan (g++, build/asan),
#             leak detection on
#   addon     the JavaScript suite against an addon built with both (build/asan-addon),
#             the sanitizer runtime preloaded into node: memory errors and undefined
#             behaviour
#   valgrind  memcheck over the C++ test binary of the local build: no errors, no leaks
#   leaks     memcheck over node running every path of the binding (stress/binding-leaks.js)
#             against the local build: no native memory left behind
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
root="$PWD"
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(cpp addon valgrind leaks)
jobs="$(textveil_jobs)"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# -O1: the sanitizers' own advice, and half the build time of -O2.
optimize="-O1 -g"

run_cpp() {
  # -Wno-maybe-uninitialized: with -fsanitize=address, g++ 12 reports it
  # inside libstdc++'s <regex>, which the tests use; no other warning is off.
  cmake -S . -B build/asan -DTEXTVEIL_TESTS=ON -DTEXTVEIL_SANITIZE=address,undefined \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$optimize" \
    -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized >/dev/null
  cmake --build build/asan -j "$jobs"
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
}

# Files left out: 05 runs the C++ regex tool against V8 (its one detection
# test is also in 30); of test/long, the tsc run (minutes under the
# sanitizer runtime, for nothing the addon does) and the packed package
# (installed with an unsanitized prebuild).
js_files_loading_the_addon() {
  ls test/*.test.js test/long/*.test.js | grep -v -e '/05\.regex-v8-differential\.' -e '/long/85\.types' -e '/long/95\.package\.'
}

run_addon() {
  npx cmake-js compile --out build/asan-addon -B RelWithDebInfo \
    --CDTEXTVEIL_SANITIZE=address,undefined "--CDCMAKE_CXX_FLAGS_RELWITHDEBINFO=$optimize" -p "$jobs" >/dev/null
  # The suite compiles a fixture with cc; the toolchain runs without the
  # preloaded runtime, which is not for it.
  local shims=build/asan-addon/shims
  mkdir -p "$shims"
  printf '#!/bin/sh\nunset LD_PRELOAD\nexec %s "$@"\n' "$(command -v cc)" >"$shims/cc"
  chmod +x "$shims/cc"
  # tools/use-addon.cjs makes every require of the package (also in workers
  # and in the node processes the suite starts) load this build instead.
  # No leak checks here: LeakSanitizer's exit-time check inside node now and
  # then crashes its own tracer on a loaded machine ("Tracer caught signal
  # 11"), in test processes and their children alike, and a check earlier in
  # the process sees V8's own blocks as leaks. The binding's leaks are the
  # `leaks` part's, under valgrind, which is exact.
  PATH="$root/$shims:$PATH" \
  ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  LD_PRELOAD="$(g++ -print-file-name=libasan.so)" \
  TEXTVEIL_ADDON="$root/build/asan-addon/RelWithDebInfo/textveil.node" \
  NODE_OPTIONS="--require $root/tools/use-addon.cjs" \
    node --test --test-concurrency="$jobs" $(js_files_loading_the_addon)
}

run_valgrind() {
  node tools/build.mjs >/dev/null
  # Left out: the signal test arms a 100 µs timer and then restores
  # SIGALRM's default action, and valgrind delivers a signal still queued
  # after that, which ends the process; and the two slowest property tests
  # (a minute of the two under valgrind), whose code paths the example tests
  # cover; and the tests that compile every phone plan and every recognizer
  # row again (minutes under valgrind: compiling is what they test, and
  # the recognizers' tests compile the same patterns once). All run
  # natively and under the sanitizers.
  local skipped=FillRandomBytes.FillInterruptedBySignalsIsStillComplete
  skipped+=:RestoreDifferential.OnePassAgreesWithTheSequentialRule
  skipped+=:RegexDifferential.AgreesWithBacktrackerOnRandomPatterns
  skipped+=:PhonePlans.EveryPatternCompilesWithOurEngine
  skipped+=:RecognizerRows.NoCandidateIsLongerThanItsRowSays
  skipped+=:RecognizerRows.NamesAreDistinctAndEveryPatternCompiles
  valgrind --error-exitcode=1 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --quiet build/release/core/tests/textveil_tests --gtest_brief=1 "--gtest_filter=-$skipped"
}

# valgrind runs node's threads one at a time, so the check does not depend on
# timing; --undef-value-errors=no, since V8 scans stacks conservatively by
# design. Memory errors in the addon are the `addon` part's.
run_leaks() {
  node tools/build.mjs >/dev/null
  valgrind --error-exitcode=1 --undef-value-errors=no --smc-check=all-non-file \
    --suppressions=tools/valgrind-node.supp --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
    --quiet node --expose-gc stress/binding-leaks.js
}

for part in "${parts[@]}"; do
  case "$part" in
    cpp) run_cpp ;;
    addon) run_addon ;;
    valgrind) run_valgrind ;;
    leaks) run_leaks ;;
    *) echo "unknown part: $part (cpp, addon, valgrind, leaks)" >&2; exit 2 ;;
  esac
done

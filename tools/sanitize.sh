#!/usr/bin/env bash
# The suites under the sanitizers and valgrind. Each part can be run alone:
#   tools/sanitize.sh [cpp] [addon] [valgrind]     (no argument: all three)
#   cpp       the C++ suite built with AddressSanitizer and UBSan (g++, build/asan)
#   addon     the JavaScript suite against an addon built with both (build/asan-addon),
#             the sanitizer runtime preloaded into node, leak detection on
#   valgrind  memcheck over the C++ test binary of build/tests: no errors, no leaks
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(cpp addon valgrind)
jobs="$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_cpp() {
  # -Wno-maybe-uninitialized: with -fsanitize=address, g++ 12 reports it
  # inside libstdc++'s <regex>, which the tests use; no other warning is off.
  cmake -S . -B build/asan -DTEXTVEIL_TESTS=ON -DTEXTVEIL_SANITIZE=address,undefined \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized >/dev/null
  cmake --build build/asan -j "$jobs"
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
}

# Files of the suite that never load the addon: 05 runs the C++ regex tool
# against V8, 85 type-checks the declarations with tsc (minutes under the
# sanitizer runtime, for nothing the addon does).
js_files_loading_the_addon() {
  ls test/*.test.js | grep -v -e '/05\.regex-v8-differential\.' -e '/85\.types\.'
}

run_addon() {
  npx cmake-js compile --out build/asan-addon -B RelWithDebInfo \
    --CDTEXTVEIL_SANITIZE=address,undefined -p "$jobs" >/dev/null
  # The suite compiles a fixture with cc; the toolchain would inherit the
  # preloaded runtime and fail on leaks of its own, so it runs without it.
  local shims=build/asan-addon/shims
  mkdir -p "$shims"
  printf '#!/bin/sh\nunset LD_PRELOAD\nexec %s "$@"\n' "$(command -v cc)" >"$shims/cc"
  chmod +x "$shims/cc"
  # tools/use-addon.cjs makes every require of the package (also in workers
  # and in the node processes the suite starts) load this build instead.
  PATH="$root/$shims:$PATH" \
  LD_PRELOAD="$(g++ -print-file-name=libasan.so)" \
  LSAN_OPTIONS="suppressions=$root/tools/lsan-js-suite.supp:print_suppressions=0" \
  TEXTVEIL_ADDON="$root/build/asan-addon/RelWithDebInfo/textveil.node" \
  NODE_OPTIONS="--require $root/tools/use-addon.cjs" \
    node --test $(js_files_loading_the_addon)
}

run_valgrind() {
  cmake -S . -B build/tests -DTEXTVEIL_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/tests -j "$jobs" --target textveil_tests
  # The signal test arms a 100 µs timer and then restores SIGALRM's default
  # action; valgrind delivers a signal still queued after that, which ends
  # the process. Natively it runs in every suite above.
  valgrind --error-exitcode=1 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --quiet build/tests/core/tests/textveil_tests --gtest_brief=1 \
    --gtest_filter=-FillRandomBytes.FillInterruptedBySignalsIsStillComplete
}

for part in "${parts[@]}"; do
  case "$part" in
    cpp) run_cpp ;;
    addon) run_addon ;;
    valgrind) run_valgrind ;;
    *) echo "unknown part: $part (cpp, addon, valgrind)" >&2; exit 2 ;;
  esac
done

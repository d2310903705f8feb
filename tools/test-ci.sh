#!/usr/bin/env bash
# The long forms CI runs after `npm test`: eslint over the JavaScript, the
# slow JavaScript tests in test/long (tsc over the declarations, a
# million-key restorer, the packed package installed without a compiler),
# the Redis store against a real server (installed here when missing),
# the Node.js version matrix, the fuzz targets (committed seeds, then a fixed
# number of inputs from a fixed seed), the suites under the sanitizers and
# valgrind, and the stress scripts. Each step says how long it took; the
# first failure ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
  local name="$1"
  shift
  local start=$SECONDS
  echo "== $name"
  "$@"
  echo "== $name: done in $((SECONDS - start)) s"
}

step "lint" npm run --silent lint
step "format" bash tools/format.sh --check
step "slow JavaScript tests" node tools/test.mjs long
step "Redis store" bash -c '
  if ! command -v redis-server >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "redis-server is missing and only root can install it" >&2; exit 1; }
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq redis-server
  fi
  TEXTVEIL_REQUIRE_REDIS=1 node --test test/57.redis-store.test.js'
step "Node.js versions" bash tools/node-versions-smoke.sh
step "fuzz" bash tools/fuzz.sh --ci
step "sanitizers and valgrind" bash tools/sanitize.sh
step "stress" node stress/run.js

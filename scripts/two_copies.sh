#!/usr/bin/env bash
# Two copies of the game started together on one data folder, a hundred rounds of a whole race
# (the test suite runs a handful): exactly one plays each time, no reward is lost and no copy
# plays unsaved without saying so. Uses the test build of scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build/test}"
export PITLANE_TWO_COPY_ROUNDS="${1:-100}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
exec "$build/tests/app/test_app" --gtest_filter='SavesCli.TwoCopiesStartedTogetherNeverLoseAReward'

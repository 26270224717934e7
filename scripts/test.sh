#!/usr/bin/env bash
# Sets up what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --test
# -O1 with line tables: what the sanitizers are meant for, and a third of the build time of -O2 -g.
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
      -DPITLANE_SANITIZE=ON -DPITLANE_BENCH=OFF >/dev/null
cmake --build "$root/build/test" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window and GL tests load system libraries that keep some memory until exit on purpose.
export LSAN_OPTIONS=suppressions="$root/tests/lsan.supp"
ctest --test-dir "$root/build/test" -j"$(nproc)" --output-on-failure --timeout 600

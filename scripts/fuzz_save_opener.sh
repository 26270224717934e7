#!/usr/bin/env bash
# libFuzzer on the save opener: builds tests/engine/save_opener_fuzz.cpp with the saved game's
# sources alone (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and fuzzes it
# from the damaged saves in tests/engine/save_corpus. Needs clang-14 and libclang-rt-14-dev
# (apt-get install clang-14 libclang-rt-14-dev). Arguments go to libFuzzer; the default is one
# minute. A find is written as crash-*; copy it into tests/engine/save_corpus once it is mended.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/fuzz"
mkdir -p "$out/corpus"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -DPITLANE_LIBFUZZER \
    -I"$root/src" "$root/tests/engine/save_opener_fuzz.cpp" \
    "$root/src/platform/engine/core/prefs_store.cpp" "$root/src/platform/engine/core/log.cpp" \
    -lsqlite3 -o "$out/fuzz_save_opener"
cd "$out"
exec ./fuzz_save_opener -max_len=40000 "${@:--max_total_time=60}" corpus "$root/tests/engine/save_corpus"

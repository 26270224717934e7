#!/usr/bin/env bash
# Sets up what is missing, builds the game (optimised) and starts it. Arguments go to pitlane,
# for example: scripts/play.sh --headless --frames 600
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DPITLANE_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target pitlane -j"$(nproc)"
exec "$root/build/release/src/app/pitlane" "$@"

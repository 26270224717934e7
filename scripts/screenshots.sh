#!/usr/bin/env bash
# Takes the screenshots the AppStream metainfo shows (data/screenshots/*.png) from the game
# itself, windowed on a virtual display.
#   scripts/screenshots.sh [PITLANE]    the executable, by default build/release/src/app/pitlane
# Needs xvfb-run (xvfb, xauth).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/src/app/pitlane}"
out="$root/data/screenshots"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# A saved nickname, so that no first-start question covers the showroom.
"$game" --data-dir "$data" prefs set PlayerNickname string Ace >/dev/null

shot() {
    local name="$1"
    shift
    xvfb-run -a -s "-screen 0 1920x1080x24" "$game" --data-dir "$data" --windowed --size 1280x720 \
        --ads off --screenshot "$out/$name.png" "$@" >/dev/null
}
shot garage --scene 0bMainMenu --frames 300
shot race --scene Race --autopilot 0.9 --frames 900
shot freedrive --scene FreeDrive --autopilot 0.9 --frames 600
ls -l "$out"

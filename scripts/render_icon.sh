#!/usr/bin/env bash
# Renders the game's icon (data/icons/org.pitlane.Pitlane.svg) into the hicolor PNG sizes that
# are committed beside it; run after changing the SVG. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
icons="$root/data/icons"
for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "$icons/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/org.pitlane.Pitlane.svg" \
        -o "$icons/hicolor/${size}x${size}/apps/org.pitlane.Pitlane.png"
done

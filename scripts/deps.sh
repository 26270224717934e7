#!/usr/bin/env bash
# Installs the Debian packages Pitlane needs, only those missing. Run as root (or with sudo).
#   scripts/deps.sh          packages to build and play
#   scripts/deps.sh --test   also what the tests need (virtual display, Turkish locale, a radio
#                            server with its source clients and the encoder of their test tones,
#                            and the checkers of the installed menu entry, metainfo and manual)
#   scripts/deps.sh --package  also what scripts/package.sh needs to build and check the .deb
set -euo pipefail

packages=(build-essential cmake pkg-config libsqlite3-dev libbullet-dev libglm-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libstb-dev fonts-dejavu-core
          libgl-dev libegl-dev libgl1-mesa-dri python3
          libcurl4-openssl-dev libmpg123-dev libvorbis-dev
          libzip-dev libtinyobjloader-dev libsndfile1-dev trigger-rally-data)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(clang-format xvfb xauth locales icecast2 ices2 ffmpeg desktop-file-utils appstream man-db groff-base)
fi
if [[ "${1:-}" == "--package" ]]; then
    packages+=(dpkg-dev lintian)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# The tests check that numbers and texts do not change under a Turkish locale.
if [[ "${1:-}" == "--test" ]] && ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf-\?8$'; then
    if [[ -f /etc/locale.gen ]]; then
        as_root sed -i 's/^# *\(tr_TR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^tr_TR.UTF-8 UTF-8' /etc/locale.gen || echo 'tr_TR.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null || echo "warning: could not generate tr_TR.UTF-8"
    fi
fi

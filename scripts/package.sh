#!/usr/bin/env bash
# Builds the Debian package build/package/pitlane_<version>_<arch>.deb from the game's own install
# rules (CPack): optimised with Debian's build flags, stripped, depending on the libraries the
# executable links and on the data packages it reads. Then checks it with lintian.
#   scripts/package.sh                 build and check the package
#   apt-get install ./build/package/pitlane_*.deb   installs it with what it needs
# Needs dpkg-dev (dpkg-buildflags, dpkg-shlibdeps) and lintian: scripts/deps.sh --package.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/package"
cd "$root"  # dpkg-buildflags maps the current folder out of the program's file names
# Debian's full hardening of the link (immediate binding) besides the default flags.
export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+bindnow}"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DPITLANE_TESTS=OFF -DPITLANE_BENCH=OFF -DPITLANE_SANITIZE=OFF \
    -DPITLANE_COMPRESS_MAN=ON -DPITLANE_DEBIAN_DOCS=ON "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"${JOBS:-8}"
rm -f "$dir"/pitlane_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb="$(ls "$dir"/pitlane_*.deb)"
echo "Built $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

if command -v lintian >/dev/null; then
    # Errors fail the build; warnings are shown.
    lintian --fail-on error "$deb"
else
    echo "lintian is not installed: the package was not checked"
fi

#!/usr/bin/env bash
# Installs the current build into a temporary prefix, moves that prefix elsewhere and runs the
# installed game from there with the source and build trees hidden, so a game that still needs
# anything of them fails here. Also checks what the install put in place: the menu entry, the
# metainfo, the icon sizes, the manual page (and that it names every option --help shows).
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
id=org.pitlane.Pitlane

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$tmp/staged" >"$tmp/install.log" || {
    cat "$tmp/install.log" >&2
    fail "cmake --install"
}
# A prefix that is copied or moved keeps working: nothing points back at where it was made.
mv "$tmp/staged" "$tmp/moved"
prefix="$tmp/moved"

for f in bin/pitlane share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/doc/pitlane/README.md; do
    [[ -f "$prefix/$f" ]] || fail "the install has no $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [[ -f "$png" ]] || fail "no ${size}x${size} icon"
    # The PNG header's width and height (bytes 16..23) are the folder's size.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ "$w" == "$size" && "$h" == "$size" ]] || fail "$png is ${w}x${h}"
done
[[ -d "$prefix/share/pitlane" ]] || fail "no share/pitlane"
if [[ -f "$src/LICENSE" ]]; then
    [[ -f "$prefix/share/doc/pitlane/LICENSE" ]] || fail "LICENSE is not installed"
fi
if [[ -f "$src/CREDITS.txt" ]]; then
    [[ -f "$prefix/share/pitlane/CREDITS.txt" ]] || fail "the credits are not installed"
fi

man=$(ls "$prefix"/share/man/man6/pitlane.6* 2>/dev/null | head -1)
[[ -n "$man" ]] || fail "no manual page in share/man/man6"
if command -v man >/dev/null; then
    rendered="$(MANWIDTH=100 man -l "$man" 2>"$tmp/man.err")"
    # troff's own complaints, not man's about the locale.
    if grep -E "troff|warning|error" "$tmp/man.err" >&2; then fail "man -l complains"; fi
    grep -q "^OPTIONS" <<<"$rendered" || fail "the manual page has no OPTIONS"
else
    rendered="$(zcat -f "$man" | sed 's/\\f[BIR]//g; s/\\-/-/g')"
fi
# Every option --help shows is in the page.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
"$prefix/bin/pitlane" --help | grep -oE '^  +--[a-z-]+' | while read -r option; do
    grep -qF -- "$option" <<<"$rendered" || fail "the manual page lacks $option"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" ||
        { cat "$tmp/as.log" >&2; fail "appstreamcli validate"; }
fi

# Sanitizer settings that point into the source tree would break once it is hidden.
cp "$src/tests/lsan.supp" "$tmp/lsan.supp"
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export XDG_DATA_HOME="$tmp/home"
export HOME="$tmp/home"
cd "$tmp"

# Runs the installed game with empty folders mounted over the source and build trees (in a
# namespace of its own), when the system allows it.
hide_trees=1
unshare -rm true 2>/dev/null || hide_trees=0
run() {
    if ((hide_trees)); then
        # The build tree first: it may lie inside the source tree.
        unshare -rm sh -c 'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 &&
                           exec "$@"' sh "$build" "$src" "$@"
    else
        "$@"
    fi
}
((hide_trees)) || echo "note: cannot hide the source tree here (no unshare); only the log is checked"

version="$(run "$prefix/bin/pitlane" --version)" || fail "pitlane --version"
[[ "$version" == "pitlane "* ]] || fail "--version said: $version"

run "$prefix/bin/pitlane" --headless --frames 60 >"$tmp/run.out" 2>&1 ||
    { cat "$tmp/run.out" >&2; fail "the installed game did not run 60 frames headless"; }
log="$tmp/home/pitlane/pitlane.log"
[[ -f "$log" ]] || fail "no pitlane.log in the data folder"
grep -qF "Game files from $prefix/share/pitlane" "$log" ||
    { cat "$log" >&2; fail "the game did not take its files from the moved prefix"; }
if grep -qF -- "$src" "$log" "$tmp/run.out"; then
    grep -F -- "$src" "$log" "$tmp/run.out" >&2
    fail "the installed game named a path in the source tree"
fi
echo "installed game ran from $prefix"

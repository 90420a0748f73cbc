#!/usr/bin/env bash
# installed_game_test.sh BUILD_DIR: installs the build into a temporary DESTDIR, plays the first
# level with the installed executable and no --assets, validates the launcher entry and the
# store metadata, and checks that a binary with no assets anywhere says where it looked.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log"
root="$tmp/root/usr"
for f in games/plowpark share/plowpark/levels/set.json share/applications/org.plowpark.Plowpark.desktop \
         share/metainfo/org.plowpark.Plowpark.metainfo.xml share/man/man6/plowpark.6.gz \
         share/doc/plowpark/copyright share/doc/plowpark/changelog.gz; do
  [ -f "$root/$f" ] || fail "$f was not installed"
done
for s in 16 24 32 48 64 128 256 512; do
  icon="$root/share/icons/hicolor/${s}x${s}/apps/org.plowpark.Plowpark.png"
  [ -f "$icon" ] || fail "no ${s}x${s} icon"
  # PNG header: width and height are big-endian words at bytes 16 and 20.
  [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')" = " 0 0 $((s / 256)) $((s % 256)) 0 0 $((s / 256)) $((s % 256))" ] ||
    fail "the ${s}x${s} icon has another size"
done

# No --assets, and XDG directories that hold nothing: the assets beside the binary are used.
export XDG_DATA_HOME="$tmp/empty-home" XDG_DATA_DIRS="$tmp/empty-dirs"
out=$("$root/games/plowpark" --headless --autoplay --level 0 --data-dir "$tmp/data") ||
  fail "the installed game did not win level 0: $out"
grep -q "level 1: win in" <<<"$out" || fail "no win line: $out"
"$root/games/plowpark" --version | grep -Eq '^plowpark [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
"$root/games/plowpark" --help | grep -q -- '--assets=DIR' || fail "--help"
# The manual page says what --help says: every option of one is in the other.
man=$(zcat "$root/share/man/man6/plowpark.6.gz")
for opt in $("$root/games/plowpark" --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
  grep -qF -- "\fB${opt//-/\\-}\fR" <<<"$man" || fail "the manual page lacks $opt"
done
if command -v man >/dev/null 2>&1; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$root/share/man/man6/plowpark.6.gz" 2>&1 >/dev/null) || fail "man could not format the page"
  [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
fi
# The launcher's window class is the executable's name, which is the window's class.
grep -qx 'StartupWMClass=plowpark' "$root/share/applications/org.plowpark.Plowpark.desktop" ||
  fail "the launcher entry names no StartupWMClass=plowpark"

desktop-file-validate "$root/share/applications/org.plowpark.Plowpark.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/org.plowpark.Plowpark.metainfo.xml" ||
  fail "appstreamcli validate"

# Every screenshot the metadata names ships with the game.
shots=$(sed -n 's#.*<image>.*/\([^/<]*\)</image>.*#\1#p' "$root/share/metainfo/org.plowpark.Plowpark.metainfo.xml")
[ -n "$shots" ] || fail "the metadata names no screenshot"
for shot in $shots; do
  [ -f "$root/share/plowpark/screenshots/$shot" ] || fail "screenshot $shot is not installed"
done

# The same executable somewhere without assets: one error naming every place searched, exit 2.
mkdir -p "$tmp/lone/bin"
cp "$root/games/plowpark" "$tmp/lone/bin/"
code=0
"$tmp/lone/bin/plowpark" --headless --autoplay --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" || code=$?
[ "$code" = 2 ] || fail "assets found nowhere: exit $code, expected 2"
[ "$(wc -l <"$tmp/err")" = 1 ] || fail "expected one error line: $(cat "$tmp/err")"
for place in "$tmp/lone/share/plowpark" "$tmp/empty-home/plowpark" "$tmp/empty-dirs/plowpark"; do
  grep -qF "$place" "$tmp/err" || fail "the error does not name $place: $(cat "$tmp/err")"
done
# --assets still chooses.
"$tmp/lone/bin/plowpark" --assets "$root/share/plowpark" --headless --autoplay --level 0 \
  --data-dir "$tmp/data2" >/dev/null || fail "--assets did not override the search"
echo "ok"

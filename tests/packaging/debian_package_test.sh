#!/usr/bin/env bash
# debian_package_test.sh SOURCE_DIR BUILD_DIR: builds the .deb with scripts/package and reads it
# back with dpkg-deb: the executable, the assets, the launcher entry, the metadata, the icons and
# the runtime libraries the game needs; lintian (when installed) reports no error.
set -euo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$src/scripts/package" "$build" "$tmp")
[ -f "$deb" ] || fail "scripts/package printed no package: $deb"
info=$(dpkg-deb --info "$deb")
contents=$(dpkg-deb --contents "$deb")

grep -q '^ Package: plowpark$' <<<"$info" || fail "package name: $info"
grep -q '^ Section: games$' <<<"$info" || fail "section: $info"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for lib in libsdl2-2.0-0 libbox2d2 librecast1 libpolyclipping22 libpng16-16 libgl1 libegl1 fonts-dejavu-core; do
  grep -q "\\b$lib\\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
for f in ./usr/games/plowpark ./usr/share/plowpark/levels/set.json \
         ./usr/share/plowpark/levels/01_first_bay.json \
         ./usr/share/applications/org.plowpark.Plowpark.desktop \
         ./usr/share/metainfo/org.plowpark.Plowpark.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/org.plowpark.Plowpark.png \
         ./usr/share/plowpark/screenshots/level1_start.png \
         ./usr/share/man/man6/plowpark.6.gz ./usr/share/doc/plowpark/copyright \
         ./usr/share/doc/plowpark/changelog.gz; do
  grep -qF " $f" <<<"$contents" || fail "the package lacks $f"
done
grep -E ' \./usr/games/plowpark$' <<<"$contents" | grep -q '^-rwxr-xr-x' || fail "plowpark is not executable"
# Hardened as Debian builds its own: relocations read-only and bound at start, fortified calls
# (optimised builds; a sanitizer build checks memory its own way).
if ! grep -q '^PLOW_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  dpkg-deb -x "$deb" "$tmp/root"
  elf=$(readelf -dlW "$tmp/root/usr/games/plowpark")
  grep -q 'BIND_NOW' <<<"$elf" || fail "plowpark is not linked with -z now"
  grep -q 'GNU_RELRO' <<<"$elf" || fail "plowpark is not linked with -z relro"
  imports=$(nm -D --undefined-only "$tmp/root/usr/games/plowpark")
  grep -q '_chk@' <<<"$imports" || fail "plowpark calls no fortified function"
fi
if command -v lintian >/dev/null 2>&1; then
  report=$(lintian --allow-root --no-cfg --tag-display-limit 0 "$deb" 2>&1) || true
  if grep -E '^E: ' <<<"$report"; then fail "lintian reports errors"; fi
  echo "$report"
else
  echo "lintian is not installed: the package's policy check is skipped"
fi
echo "ok"

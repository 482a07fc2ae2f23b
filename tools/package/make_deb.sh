#!/usr/bin/env bash
# Makes the .deb of a build: its install tree under /usr with the programs in /usr/games,
# the desktop entry, icons, AppStream data, manual pages, copyright and changelog that CMake
# prepared in BUILD/deb, and dependencies from dpkg-shlibdeps and the packages of what the
# programs load at run time, each named once. Prints the package's path.
#   make_deb.sh BUILD_DIR OUT_DIR [fast]   (fast: gzip -1 instead of xz, for tests)
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
deb=$build/deb
# shellcheck source=/dev/null
. "$deb/deb.env"
work=$(mktemp -d "${TMPDIR:-/tmp}/dialbee-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
umask 022

cmake --install "$build" --prefix "$root/usr" --strip >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
mkdir -p "$root/usr/games"
mv "$root/usr/bin/"* "$root/usr/games/"
rmdir "$root/usr/bin"
# The font is fonts-dejavu-core's, which the package depends on.
fonts=$root/usr/share/dialbee/assets/fonts
rm -f "$fonts/DejaVuSans-Bold.ttf" "$fonts/LICENSE-DejaVu.txt"
ln -s ../../../fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$fonts/DejaVuSans-Bold.ttf"

share=$root/usr/share
install -D -m 644 "$deb/$APP_ID.desktop" "$share/applications/$APP_ID.desktop"
install -D -m 644 "$deb/$APP_ID.metainfo.xml" "$share/metainfo/$APP_ID.metainfo.xml"
mkdir -p "$share/icons"
cp -r "$ICONS" "$share/icons/hicolor"
mkdir -p "$share/man/man6" "$share/doc/$PACKAGE"
for page in dialbee.6 dialbee-sim.6; do gzip -9n <"$deb/$page" >"$share/man/man6/$page.gz"; done
install -m 644 "$deb/copyright" "$share/doc/$PACKAGE/copyright"
gzip -9n <"$deb/changelog" >"$share/doc/$PACKAGE/changelog.gz"
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root"/usr/games/*

# What the programs link, as dpkg-shlibdeps names it, then what they load, unless named.
mkdir -p "$work/src/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$PACKAGE" "$PACKAGE" >"$work/src/debian/control"
linked=$(cd "$work/src" && dpkg-shlibdeps -O "$root"/usr/games/* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
depends=$linked
for p in $LOADED; do
  if ! printf '%s\n' "$linked" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$p"; then
    depends="$depends, $p"
  fi
done

arch=$(dpkg --print-architecture)
mkdir -p "$root/DEBIAN"
{
  echo "Package: $PACKAGE"
  echo "Version: $VERSION"
  echo "Architecture: $arch"
  echo "Maintainer: $MAINTAINER"
  echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
  echo "Depends: $depends"
  echo "Conflicts: $CONFLICTS"
  echo "Section: games"
  echo "Priority: optional"
  echo "Description: $(cat "$deb/summary.txt")"
  {
    echo "A toy mobile phone for small children: a keypad whose keys play notes,"
    echo "sounds or spoken digits, eighteen friendly characters who answer calls in"
    echo "their own voices, songs, and a voice recorder. Voice packs in other"
    echo "languages download from the parents' corner, behind an addition question."
    echo "."
    fold -s -w 76 "$deb/variant.txt" | sed 's/ *$//'
  } | sed 's/^/ /'
} >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
file=$out/${PACKAGE}_${VERSION}_${arch}.deb
compress=(-Zxz)
[ "${3:-}" = fast ] && compress=(-Zgzip -z1)
dpkg-deb --root-owner-group "${compress[@]}" --build "$root" "$file" >/dev/null
echo "$file"

#!/usr/bin/env bash
# Builds what a release hands over, into dist/ (installs what it needs with
# apt-get first):
#   rostermill_VERSION_ARCH.deb      the command-line program for Debian with its
#                                    manual page, the systemd service, bash
#                                    completion and the example configuration
#   Rostermill-VERSION-win64.zip     both Windows programs, the example
#                                    configuration and a read-me
# VERSION is the one that project() in CMakeLists.txt gives; "rostermill
# --version" and packaging/debian/changelog must say the same, or nothing is
# written. Sources of the packages' own files: packaging/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh build-essential cmake dpkg-dev help2man zip g++-mingw-w64-x86-64

fail() {
  echo "package.sh: $*" >&2
  exit 1
}
step() { printf '== %s\n' "$1"; }

version=$(sed -n 's/^project(Rostermill VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "CMakeLists.txt: no 'project(Rostermill VERSION x.y.z' line"
arch=$(dpkg --print-architecture)
deb=dist/rostermill_${version}_${arch}.deb
zip=dist/Rostermill-${version}-win64.zip
mkdir -p dist
rm -f "$deb" "$zip"
changelog=packaging/debian/changelog
changelog_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "$changelog: the latest entry is for $changelog_version, CMakeLists.txt says $version"
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
# Every date in both packages (files, manual page) is the release's date.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
export TZ=UTC

step "rostermill $version with Debian's build flags (build/deb)"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/deb -j2 --target rostermill >/dev/null
program=build/deb/app/cli/rostermill
said=$("$program" --version 2>&1) || true
[ "$said" = "rostermill $version" ] ||
  fail "'rostermill --version' says '$said', not 'rostermill $version' (the version of CMakeLists.txt)"

step "$deb"
# The package's tree lies where dpkg-shlibdeps expects it: debian/PACKAGE beside
# a debian/control.
work=build/deb-package
stage=$work/debian/rostermill
rm -rf "$work"
mkdir -p "$stage"
printf 'Source: rostermill\n\nPackage: rostermill\nArchitecture: any\n' >"$work/debian/control"
unit_dir=$(pkg-config --variable=systemdsystemunitdir systemd 2>/dev/null || true)
unit_dir=${unit_dir:-/lib/systemd/system}
doc=$stage/usr/share/doc/rostermill

install -D -m 0755 "$program" "$stage/usr/bin/rostermill"
# As Debian strips: the release build has no symbols, this drops the compiler's notes.
strip --remove-section=.comment --remove-section=.note "$stage/usr/bin/rostermill"
help2man --no-info --include=packaging/man/rostermill.h2m --output="$work/rostermill.1" "$program"
install -d "$stage/usr/share/man/man1"
gzip -9n <"$work/rostermill.1" >"$stage/usr/share/man/man1/rostermill.1.gz"
install -D -m 0644 packaging/systemd/rostermill.service "$stage$unit_dir/rostermill.service"
install -D -m 0644 packaging/debian/rostermill.default "$stage/etc/default/rostermill"
install -D -m 0644 packaging/bash-completion/rostermill "$stage/usr/share/bash-completion/completions/rostermill"
install -D -m 0644 packaging/debian/copyright "$doc/copyright"
gzip -9n <"$changelog" >"$doc/changelog.gz"
install -D -m 0644 -t "$doc/examples" examples/program/QUIL_Factions.txt examples/program/QUIL_BaseClans.txt

install -d "$stage/DEBIAN"
install -m 0755 -t "$stage/DEBIAN" packaging/debian/postinst packaging/debian/prerm packaging/debian/postrm
echo /etc/default/rostermill >"$stage/DEBIAN/conffiles"
depends=$(cd "$work" && dpkg-shlibdeps -O -edebian/rostermill/usr/bin/rostermill | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies"
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$maintainer|" \
  -e "s|@INSTALLED_SIZE@|$installed_size|" -e "s|@DEPENDS@|$depends|" \
  packaging/debian/control.in >"$stage/DEBIAN/control"
# md5sums of every file but the conffiles (dpkg keeps theirs itself).
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\n' | grep -vxF -f <(sed 's|^/||' DEBIAN/conffiles) |
  LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/conffiles" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null

step "Windows programs (build/win64-release)"
# The same folder and settings as scripts/test-windows.sh's release build, so
# that the two share one build.
cmake -S . -B build/win64-release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
cmake --build build/win64-release -j2 --target rostermill rostermill_gui >/dev/null

step "$zip"
# rostermill.exe has a folder of its own: Windows does not tell its name from
# Rostermill.exe's, and unpacking both into one folder would keep only one.
work=build/zip-package
rm -rf "$work"
mkdir -p "$work/cli"
cp build/win64-release/app/gui/Rostermill.exe "$work/"
cp build/win64-release/app/cli/rostermill.exe "$work/cli/"
cp examples/program/QUIL_Factions.txt examples/program/QUIL_BaseClans.txt "$work/"
sed -e "s|@VERSION@|$version|" -e 's/$/\r/' packaging/windows/README.txt >"$work/README.txt"
find "$work" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work" && find . -type f -printf '%P\n' | LC_ALL=C sort | zip -q -X -9 "$root/$zip" -@)

for file in "$deb" "$zip"; do
  echo "$file: $(stat -c %s "$file") bytes"
done

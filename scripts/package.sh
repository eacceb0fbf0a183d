#!/usr/bin/env bash
# Builds the Debian package payroll-suite_VERSION_ARCH.deb from the suite's installation
# (cmake --install) into DIR (default: the repository's top directory), and checks it with
# lintian when lintian is there: scripts/package.sh [DIR]. Prints the package's path last.
#
# The version is the build's (the project's VERSION in CMakeLists.txt), as the installed
# programs print it with --version; the changelog's newest entry takes it. The package's
# control fields, copyright and changelog are kept in packaging/. PAYROLL_JOBS: the number
# of parallel build jobs (default: one for each processor).
set -euo pipefail
out=
if [ $# -gt 0 ]; then mkdir -p "$1" && out=$(cd "$1" && pwd); fi
cd "$(dirname "$0")/.."
top=$(pwd)
out=${out:-$top}
build=$top/build-package
root=$build/root
jobs=${PAYROLL_JOBS:-$(nproc)}

# Debian's build flags with all of its hardening, without the tests.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYROLL_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

rm -rf "$root"
umask 022
DESTDIR=$root cmake --install "$build" >/dev/null
# Stripped as Debian's own packages are (dh_strip).
strip --remove-section=.comment --remove-section=.note "$root"/usr/bin/*
doc=$root/usr/share/doc/payroll-suite
mkdir -p "$doc" "$root/DEBIAN"
gzip -9n "$root"/usr/share/man/man1/*.1

version=$("$root/usr/bin/inxtool" --version | cut -d' ' -f2)
architecture=$(dpkg --print-architecture)
cp packaging/copyright "$doc/copyright"
# The package is built here, from the suite's own sources: a native package, whose
# changelog is changelog.gz.
sed "s/@VERSION@/$version/" packaging/changelog | gzip -9n >"$doc/changelog.gz"

# The libraries the programs need, as Debian's tools name them.
shlibs=$build/shlibs
mkdir -p "$shlibs/debian"
printf 'Source: payroll-suite\n\nPackage: payroll-suite\nArchitecture: any\n' >"$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O "$root"/usr/bin/* | sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" \
  -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" packaging/control >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$out/payroll-suite_${version}_${architecture}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
if command -v lintian >/dev/null; then
  lintian --fail-on error --info "$deb" >&2
else
  echo "lintian is not installed: the package was not checked." >&2
fi
echo "$deb"

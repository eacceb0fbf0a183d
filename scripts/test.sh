#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)")
# The Debian package, installed into a scratch root and run from there.
package=0
scripts/package-test.sh || package=$?
if [ "$package" = 77 ]; then echo "The package test was skipped."; elif [ "$package" != 0 ]; then exit "$package"; fi
# A short pass on the shared-drive rig, where the machine allows network namespaces and FUSE.
rig=0
scripts/share-rig.sh test || rig=$?
if [ "$rig" = 77 ]; then echo "The shared-drive rig was skipped."; elif [ "$rig" != 0 ]; then exit "$rig"; fi
scripts/build.sh build-asan -DPAYROLL_SANITIZE=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$(nproc)")
if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
echo "All tests passed."

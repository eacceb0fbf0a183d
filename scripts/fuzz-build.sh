#!/usr/bin/env bash
# Builds the index engine's libFuzzer target with clang into build-fuzz/, for scripts/fuzz.sh
# (the fuzz test) and scripts/fuzz-search.sh (the open-ended search).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYROLL_FUZZ=ON -DPAYROLL_TESTS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target index_fuzz -j"$(nproc)" >/dev/null

#!/usr/bin/env bash
# Builds the index engine's libFuzzer target with clang and runs it for a bounded time;
# a crash, a hang or a broken property fails the command. FUZZ_SECONDS overrides the time.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYROLL_FUZZ=ON -DPAYROLL_TESTS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" --target index_fuzz -j"$(nproc)" >/dev/null
corpus="$dir/index_fuzz_corpus"
mkdir -p "$corpus"
"$dir/bin/index_fuzz" "$corpus" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/" 2>"$dir/index_fuzz.log" || {
  tail -n 60 "$dir/index_fuzz.log"
  echo "index_fuzz failed; the input is in $dir/" >&2
  exit 1
}
grep -E "^stat::number_of_executed_units|^Done" "$dir/index_fuzz.log" || true

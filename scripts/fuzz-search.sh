#!/usr/bin/env bash
# The open-ended search for inputs that break the index engine, not part of the tests: the
# libFuzzer target runs for FUZZ_SECONDS (default 600) from a random seed, growing a corpus
# outside the repository (build-fuzz/index_fuzz_search/) that starts from indexfile/fuzz_corpus/.
# An input it finds goes into indexfile/fuzz_corpus/ with the fix, so scripts/fuzz.sh replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
scripts/fuzz-build.sh
corpus="$dir/index_fuzz_search"
mkdir -p "$corpus"
"$dir/bin/index_fuzz" "$corpus" indexfile/fuzz_corpus -max_total_time="${FUZZ_SECONDS:-600}" -max_len=4096 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/" 2>"$dir/index_fuzz_search.log" || {
  tail -n 60 "$dir/index_fuzz_search.log"
  echo "index_fuzz failed; the input is in $dir/ (run it again with $dir/bin/index_fuzz FILE)" >&2
  exit 1
}
grep -E "^stat::number_of_executed_units|^Done" "$dir/index_fuzz_search.log" || true

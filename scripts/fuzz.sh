#!/usr/bin/env bash
# The index engine's fuzz test, with one verdict for one tree: the libFuzzer target replays
# every input of indexfile/fuzz_corpus/ (each input that ever failed is kept there), then
# runs a fixed number of inputs from each of a few fixed seeds, starting from that corpus.
# Nothing of the run is written into the repository. A failure names the input it left and
# the one command that runs that input again. The open-ended search is scripts/fuzz-search.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
scripts/fuzz-build.sh
fuzz="$dir/bin/index_fuzz"
corpus=indexfile/fuzz_corpus
options=(-max_len=4096 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$dir/")

failed() {
  tail -n 40 "$1"
  echo "index_fuzz failed: $2" >&2
  exit 1
}

log="$dir/index_fuzz_replay.log"
"$fuzz" "${options[@]}" "$corpus"/* >"$log" 2>&1 || failed "$log" "run it again with $fuzz $(grep -o "Running: .*" "$log" | tail -n 1 | cut -d' ' -f2)"
echo "index_fuzz: $(ls "$corpus" | wc -l) inputs of $corpus replayed"

runs=${FUZZ_RUNS:-12000}
for seed in 1 2 3; do
  work="$dir/index_fuzz_seed$seed"
  rm -rf "$work" && mkdir -p "$work"
  log="$dir/index_fuzz_seed$seed.log"
  "$fuzz" "${options[@]}" -seed="$seed" -runs="$runs" -print_final_stats=1 "$work" "$corpus" >"$log" 2>&1 ||
    failed "$log" "the failing input is $(grep -o "$dir/[a-z-]*[0-9a-f]\{40\}" "$log" | tail -n 1); run it again with $fuzz FILE, or the whole run with scripts/fuzz.sh"
  echo "index_fuzz: seed $seed, $(grep -o "number_of_executed_units: [0-9]*" "$log" | cut -d' ' -f2) inputs"
done

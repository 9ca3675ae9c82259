#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a while, by hand (never in CI).
# usage: tools/fuzz.sh [seconds per harness, default 300] [harness names...]
# Corpora live in build/fuzz/corpus/<name>; programs named make_*_seeds in the fuzz build write
# their seeds into build/fuzz/seeds/<name> first. Findings land in build/fuzz/findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}/fuzz
seconds=${1:-300}
shift || true

cmake -S "$root" -B "$build" -G Ninja -DTAVORA_FUZZ=ON -DTAVORA_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j2

mkdir -p "$build/seeds" "$build/findings"
for maker in "$build"/fuzz/make_*_seeds; do
  [ -x "$maker" ] && "$maker" "$build/seeds"
done

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for harness in "$build"/fuzz/fuzz_*; do names+=("$(basename "$harness" | sed 's/^fuzz_//')"); done
fi
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  [ -d "$build/seeds/$name" ] && cp -n "$build/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$name for ${seconds}s"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$corpus"
done

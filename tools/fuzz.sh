#!/usr/bin/env bash
# Builds the fuzz tree with clang and runs one libFuzzer harness.
# usage: tools/fuzz.sh NAME SECONDS [libFuzzer options...]
#   runs build/fuzz/fuzz/fuzz_NAME on the corpus build/fuzz/corpus/NAME, seeded first by
#   fuzz_NAME_seeds when the harness has one; findings are written to build/fuzz/findings/NAME.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 NAME SECONDS [libFuzzer options...]" >&2; exit 2; }
name=$1 seconds=$2; shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}/fuzz

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORA_FUZZ=ON -DTAVORA_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
targets=(fuzz_$name)
cmake --build "$build" --target help | grep -q "^make_frame_seeds:" && targets+=(make_frame_seeds)
cmake --build "$build" --target help | grep -q "^fuzz_${name}_seeds:" && targets+=(fuzz_${name}_seeds)
cmake --build "$build" -j 2 --target "${targets[@]}"

corpus=$build/corpus/$name findings=$build/findings/$name
mkdir -p "$corpus" "$findings"
if [ -x "$build/fuzz/fuzz_${name}_seeds" ]; then
  "$build/fuzz/fuzz_${name}_seeds" "$corpus"
fi
# Seed writers shared by several harnesses write one folder per harness.
for maker in "$build"/fuzz/make_*_seeds; do
  [ -x "$maker" ] || continue
  "$maker" "$build/seeds" && [ -d "$build/seeds/$name" ] && cp -n "$build/seeds/$name"/* "$corpus"/ 2>/dev/null || true
done
echo "== fuzz_$name for $seconds s (corpus $corpus, findings $findings)"
exec "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1 \
  "$@" "$corpus"
